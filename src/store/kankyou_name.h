// Which texts name the same environment. The settings file matches section names by folding the
// case of the single-byte letters A-Z only, so that is the rule everywhere: the selector, every
// environment command and the file agree on which names are one environment.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace zorvek {

// Whether a and b name the same environment (the same section of joutai.INI).
bool same_kankyou_name(std::string_view a, std::string_view b);

// The environments that the file's section names stand for, in file order: each once, under its
// first spelling, and never the system section.
std::vector<std::string> listed_kankyou_names(const std::vector<std::string>& sections);

}  // namespace zorvek
