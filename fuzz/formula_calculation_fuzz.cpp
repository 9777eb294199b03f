// The formula field: any text through the one formula calculation on the supplied element
// table, with every choice of pattern. The calculation itself cuts the text to the field's
// 60 characters, as the field does.

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.h"
#include "known_faults.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace molarix;
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    if (fuzz::knownFault(fuzz::suppliedTable(), text)) return 0;
    fuzz::checkFormelrechnen(fuzz::suppliedTable(), text, true);
    return 0;
}
