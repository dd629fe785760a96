// SPDX-License-Identifier: GPL-3.0-or-later
// The score list: whatever a file holds, parse -> format -> parse keeps every
// row, a clean row exactly, and from then on a write and a read change
// nothing but the placeholder of an empty name.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"
#include "dialog/Records.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flimm;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<ScoreRow> rows = parseScoreList(decodeText(bytes));

    const std::string written = formatScoreList(rows);
    FUZZ_REQUIRE(isValidUtf8(written));
    std::size_t lines = 0;
    for (std::size_t at = 0; at < written.size(); ++at) {
        if (written[at] == '\r') {
            FUZZ_REQUIRE(at + 1 < written.size() && written[at + 1] == '\n');
            ++lines;
            ++at;
        } else {
            FUZZ_REQUIRE(!fuzz::hasControl(written.substr(at, 1)));
        }
    }
    FUZZ_REQUIRE(lines == rows.size());

    // An empty name's placeholder, written and read, comes back trimmed.
    auto expected = [](ScoreRow row) {
        if (row.name == "     -") row.name = "-";
        return row;
    };
    const std::vector<ScoreRow> again = parseScoreList(decodeText(written));
    FUZZ_REQUIRE(again.size() == rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        if (fuzz::isStorable(rows[i].score) && fuzz::isStorable(rows[i].name))
            FUZZ_REQUIRE(again[i] == expected(rows[i]));
    }
    const std::vector<ScoreRow> third = parseScoreList(decodeText(formatScoreList(again)));
    FUZZ_REQUIRE(third.size() == again.size());
    for (std::size_t i = 0; i < again.size(); ++i) FUZZ_REQUIRE(third[i] == expected(again[i]));
    return 0;
}
