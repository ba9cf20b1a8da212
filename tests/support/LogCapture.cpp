/*
 * Swaps spdlog's default logger for one that writes into the capture's own stream, and puts the
 * previous logger back on destruction, so captures must nest.
 */
#include "tests/support/LogCapture.h"

#include <spdlog/sinks/ostream_sink.h>

namespace tb::test {

LogCapture::LogCapture() : previous_(spdlog::default_logger()) {
    auto logger =
        std::make_shared<spdlog::logger>("capture", std::make_shared<spdlog::sinks::ostream_sink_mt>(out_));
    logger->set_level(spdlog::level::debug);
    spdlog::set_default_logger(logger);
}

LogCapture::~LogCapture() { spdlog::set_default_logger(previous_); }

}  // namespace tb::test
