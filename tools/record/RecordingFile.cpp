#include "tools/record/RecordingFile.h"

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

constexpr int RunsPerLine = 8;

std::string Hex(std::uint32_t value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%03X", static_cast<unsigned>(value));
    return text;
}

void WriteRuns(std::ostream& out, const std::vector<std::uint32_t>& masks)
{
    int onLine = 0;
    for (std::size_t i = 0; i < masks.size();) {
        std::size_t end = i;
        while (end < masks.size() && masks[end] == masks[i])
            ++end;
        out << (onLine == 0 ? "    " : " ") << "{" << Hex(masks[i]) << ", " << end - i << "},";
        if (++onLine == RunsPerLine) {
            out << "\n";
            onLine = 0;
        }
        i = end;
    }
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
           "// The tick of the demo scene (its first tick is 1) that requests the title, why, and the\n"
           "// score and reserve ships then.\n"
           "struct Outcome {\n"
           "    std::int32_t TitleTick;\n"
           "    Ending Reason;\n"
           "    std::int32_t Score;\n"
           "    std::int32_t Lives;\n"
           "};\n";
    for (std::size_t n = 0; n < recordings.size(); ++n) {
        out << "\nconstexpr Run Recording" << n + 1 << "[] = {\n";
        WriteRuns(out, recordings[n].Masks);
        out << "};\n";
    }
    out << "\nconstexpr Outcome Outcomes[" << recordings.size() << "] = {\n";
    for (std::size_t n = 0; n < recordings.size(); ++n) {
        const RecordedOutcome& o = recordings[n].Outcome;
        out << "    {" << o.TitleTick << ", " << (o.StageClear ? "Ending::StageClear" : "Ending::GameOver") << ", "
            << o.Score << ", " << o.Lives << "},";
        if (o.BossTick > 0)
            out << " // boss destroyed in tick " << o.BossTick;
        else
            out << " // boss not destroyed";
        out << "\n";
    }
    out << "};\n\n}\n";
    std::ofstream file(path, std::ios::binary);
    file << out.str();
    return static_cast<bool>(file);
}
