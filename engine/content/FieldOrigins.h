#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <utility>

namespace tb {

class Component;

// Where the fields of objects built by the content check were written: for each field, the value it
// read last (a template's own value, or an override of a copy that replaced it). Lets a rule about
// built objects name the file and JSON pointer a modder has to edit.
class FieldOrigins {
public:
    struct Origin {
        std::string file;
        std::string pointer;  // of the value
        std::string writer;   // of the components list or the "set" of overrides it stands in
        uint64_t order = 0;   // a later write has a larger number
    };

    void record(const Component& component, std::string_view field, std::string file, std::string pointer,
                std::string writer);
    // Null when the field kept the value the component starts with. The field "type" is where the
    // component itself was written, so a rule about a component without fields can name it too.
    const Origin* find(const Component& component, std::string_view field) const;

private:
    std::map<std::pair<uint32_t, std::string>, Origin, std::less<>> origins_;
    uint64_t writes_ = 0;
};

}  // namespace tb
