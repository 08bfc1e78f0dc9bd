/*
 * Fills placeholders such as {0} from a list of arguments in one pass, copying other text
 * unchanged.
 */
#include "ui/UIServices.h"

std::string UIServices::Format(const std::string& pattern, const std::vector<std::string>& args) {
    std::string out;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] == '{') {
            std::size_t j = i + 1;
            while (j < pattern.size() && pattern[j] >= '0' && pattern[j] <= '9' && j - i <= 4) ++j;
            if (j > i + 1 && j < pattern.size() && pattern[j] == '}') {
                // One to four digits reach this point, so stoul can neither throw nor overflow.
                const std::size_t n = static_cast<std::size_t>(std::stoul(pattern.substr(i + 1, j - i - 1)));
                // Placeholders beyond the arguments stay as written.
                if (n < args.size()) {
                    out += args[n];
                    // Lands on the closing brace, which ++i then passes; braces inside an inserted
                    // argument are not expanded.
                    i = j;
                    continue;
                }
            }
        }
        out += pattern[i];
    }
    return out;
}
