#pragma once
// korvane.log as lines after its header, with the hexadecimal values of address lines masked.
#include <regex>
#include <sstream>
#include <string>
#include <vector>

inline std::vector<std::string> LogLines(const std::string& log)
{
    std::vector<std::string> lines;
    std::istringstream in(log);
    std::string line;
    int skip = 3;
    while (std::getline(in, line))
        if (skip-- <= 0)
            lines.push_back(line);
    return lines;
}

// Replaces the value after " =" of every line whose label is listed with "#".
inline std::vector<std::string> Masked(std::vector<std::string> lines, const std::vector<std::string>& labels)
{
    for (std::string& line : lines)
        for (const std::string& label : labels)
            if (line.rfind(label, 0) == 0 && line.size() > label.size())
                line = label + "#";
    return lines;
}
