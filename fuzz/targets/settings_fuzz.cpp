// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file: read a random file as the game does, write a best-score
// record into it and read it back. The record reads back, and every other
// line keeps its bytes and its ending (a last line without one may gain one).

#include <fuzzer/FuzzedDataProvider.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Check.h"
#include "dialog/Records.h"
#include "platform/EventLoop.h"

namespace {

struct Line {
    std::string_view text, ending;
};

std::vector<Line> lines(std::string_view content) {
    std::vector<Line> result;
    while (!content.empty()) {
        std::size_t end = std::min(content.find_first_of("\r\n"), content.size());
        std::size_t next = end == content.size() ? end : end + 1;
        if (content.substr(end).starts_with("\r\n")) ++next;
        result.push_back({content.substr(0, end), content.substr(end, next - end)});
        content.remove_prefix(next);
    }
    return result;
}

void checkReaders(std::string_view content) {
    using namespace flimm;
    const std::string speed = profileString(content, kSection, kSpeedKey, "");
    FUZZ_REQUIRE(isValidUtf8(speed) && speed.size() <= 254);
    try {
        if (auto best = bestScoreFrom(content)) FUZZ_REQUIRE(isValidUtf8(best->caption));
    } catch (const RuntimeFailure& failure) {
        const std::string_view what = failure.what();
        FUZZ_REQUIRE(what.starts_with("'") && what.ends_with("' ist kein gültiger Integerwert."));
        FUZZ_REQUIRE(fuzz::isStorable(what));
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    using namespace flimm;
    FuzzedDataProvider input(data, size);
    const int score = input.ConsumeIntegral<int>();
    const std::string name = input.ConsumeRandomLengthString(300);
    const std::string before = input.ConsumeRemainingBytesAsString();
    checkReaders(before);

    const std::string record = bestScoreRecord(score, name);
    FUZZ_REQUIRE(record.size() <= 254 && fuzz::isStorable(record));
    const std::string after = withProfileString(before, kSection, kBestScoreKey, record);
    checkReaders(after);
    FUZZ_REQUIRE(profileString(after, kSection, kBestScoreKey, "") == trimmed(record));
    const auto best = bestScoreFrom(after);
    FUZZ_REQUIRE(best && best->points == score);

    std::string_view body = before, newBody = after;
    if (body.starts_with(kByteOrderMark)) {
        FUZZ_REQUIRE(newBody.starts_with(kByteOrderMark));
        body.remove_prefix(kByteOrderMark.size());
        newBody.remove_prefix(kByteOrderMark.size());
    }
    const auto old = lines(body);
    const auto now = lines(newBody);
    auto same = [&](std::size_t o, std::size_t n) {
        const bool gainedEnding = o + 1 == old.size() && old[o].ending.empty() && now[n].ending == "\r\n";
        return old[o].text == now[n].text && (old[o].ending == now[n].ending || gainedEnding);
    };
    std::size_t front = 0;
    while (front < old.size() && front < now.size() && same(front, front)) ++front;
    std::size_t back = 0;
    while (back < old.size() - front && back < now.size() - front &&
           same(old.size() - 1 - back, now.size() - 1 - back)) {
        ++back;
    }
    // Between the lines that stayed: the record's old line, replaced; or a
    // new line; or a new section with its line at the end of the file.
    const std::size_t removed = old.size() - front - back;
    const std::size_t added = now.size() - front - back;
    FUZZ_REQUIRE(removed <= 1 && added <= 2 && added >= removed);
    if (added == 2) FUZZ_REQUIRE(removed == 0 && back == 0 && now[front].text == "[Einstellungen]");
    for (std::size_t i = front; i < front + added; ++i) FUZZ_REQUIRE(fuzz::isStorable(now[i].text));
    return 0;
}
