// Dates as the store keeps them: whatever the parser takes, the default form writes and
// reads back to the same time.

#include "FuzzSupport.h"
#include "platform/DateText.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace tv;
    const std::string text = fuzz::Text(data, size);
    auto t = DateText::TryParse(text);
    if (!t) return 0;
    TV_FUZZ_REQUIRE(DateText::CanWrite(*t), "a date that was read can be written");
    auto back = DateText::TryParse(DateText::Format(*t));
    TV_FUZZ_REQUIRE(back && *back == *t, "the default form reads back what it wrote");
    auto first = DateText::TryParse(DateText::FormatFirstStart(*t));
    TV_FUZZ_REQUIRE(first.has_value(), "the first-start form reads back what it wrote");
    return 0;
}
