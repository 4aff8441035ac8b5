/*
 * Builds the whole header in a string and then writes it to the path in one go. It begins with a
 * fixed preamble declaring Run, Ending and Outcome. One RecordingN array follows per recording,
 * numbered from 1, then an Outcomes array in the same order. WriteRuns run-length encodes each
 * mask sequence, and Hex formats masks and digests.
 */
#include "tools/record/RecordingFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int RunsPerLine = 8;

std::string Hex(std::uint64_t value, int digits)
{
    char text[24];
    // Pads to at least digits hex digits: Hex(0x12, 3) gives 0x012, and a wider value simply
    // grows. The 24 bytes hold 0x, 16 digits and the terminator.
    std::snprintf(text, sizeof text, "0x%0*llX", digits, static_cast<unsigned long long>(value));
    return text;
}

void WriteRuns(std::ostream& out, const std::vector<std::uint32_t>& masks)
{
    int onLine = 0;
    for (std::size_t i = 0; i < masks.size();) {
        std::size_t end = i;
        // Equal neighbours fold into one run: masks 5, 5, 5, 0 become {0x005, 3}, {0x000, 1}.
        while (end < masks.size() && masks[end] == masks[i])
            ++end;
        out << (onLine == 0 ? "    " : " ") << "{" << Hex(masks[i], 3) << ", " << end - i << "},";
        if (++onLine == RunsPerLine) {
            out << "\n";
            onLine = 0;
        }
        i = end;
    }
    // Ends a partly filled last line.
    if (onLine != 0)
        out << "\n";
}

}

bool WriteRecordingFile(const std::string& path, const std::vector<Recording>& recordings)
{
    std::ostringstream out;
    out << "#pragma once\n"
           "// Written by tools/record (orvik_record); record again rather than edit. The three demo\n"
           "// recordings as runs of one input mask, and what replaying each as its stage's demo reaches.\n"
           "#include <cstdint>\n"
           "\n"
           "namespace RecordedDemos {\n"
           "\n"
           "struct Run {\n"
           "    std::uint16_t Mask;\n"
           "    std::uint16_t Ticks;\n"
           "};\n"
           "\n"
           "enum class Ending { StageClear, GameOver };\n"
           "\n"
           "// The tick of the demo scene (its first tick is 1) that requests the title, why, the score and\n"
           "// reserve ships then, the tick the boss was destroyed in (0 if it never was), and the digest of\n"
           "// every tick's headless state up to the title's (shell/DemoReplay).\n"
           "struct Outcome {\n"
           "    std::int32_t TitleTick;\n"
           "    Ending Reason;\n"
           "    std::int32_t Score;\n"
           "    std::int32_t Lives;\n"
           "    std::int32_t BossTick;\n"
           "    std::uint64_t Digest;\n"
           "};\n";
    for (std::size_t n = 0; n < recordings.size(); ++n) {
        out << "\nconstexpr Run Recording" << n + 1 << "[] = {\n";
        WriteRuns(out, recordings[n].Masks);
        out << "};\n";
    }
    out << "\nconstexpr Outcome Outcomes[" << recordings.size() << "] = {\n";
    for (std::size_t n = 0; n < recordings.size(); ++n) {
        const DemoReplay& o = recordings[n].Outcome;
        // The ending follows the sign of Lives, the same rule the recorder prints by.
        out << "    {" << o.TitleTick << ", " << (o.Lives >= 0 ? "Ending::StageClear" : "Ending::GameOver") << ", "
            << o.Score << ", " << o.Lives << ", " << o.BossTick << ", " << Hex(o.Digest, 16) << "},\n";
    }
    out << "};\n\n}\n";
    // Binary mode writes the newlines as they are. The stream tests false if opening or writing
    // failed.
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    return static_cast<bool>(file);
}
