#include "escript/escript.h"

#include <cctype>
#include <cstdlib>
#include <map>
#include <sstream>
#include <stdexcept>

namespace escript {

namespace {

struct Mnemonic {
    const char* name;
    uint8_t opcode;
    int operandBytes;
};

constexpr Mnemonic kMnemonics[] = {
    {"nop", 0, 0},     {"set", 1, 0},    {"addl", 2, 0},    {"subl", 3, 0},   {"mull", 4, 0},  {"divl", 5, 0},
    {"modl", 6, 0},    {"add", 7, 0},    {"sub", 8, 0},     {"mul", 9, 0},    {"div", 10, 0},  {"mod", 11, 0},
    {"and", 12, 0},    {"or", 13, 0},    {"inc", 14, 0},    {"dec", 15, 0},   {"neg", 16, 0},  {"not", 17, 0},
    {"cmp", 18, 0},    {"load", 19, 4},  {"store", 20, 4},  {"dup", 21, 0},   {"drop", 22, 0}, {"push", 23, 4},
    {"jmp", 24, 4},    {"jlt", 25, 4},   {"jle", 26, 4},    {"jz", 27, 4},    {"jnz", 28, 4},  {"jge", 29, 4},
    {"jgt", 30, 4},    {"jmpind", 31, 0}, {"end", 32, 0},   {"call", 33, 4},  {"push16", 34, 2}, {"push8", 35, 1},
    {"switch", 36, 4},
};

void PutU32(std::vector<uint8_t>& out, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out.push_back(static_cast<uint8_t>(v >> (8 * i)));
    }
}

void SetU32(std::vector<uint8_t>& out, std::size_t at, uint32_t v)
{
    for (int i = 0; i < 4; ++i) {
        out[at + i] = static_cast<uint8_t>(v >> (8 * i));
    }
}

[[noreturn]] void Fail(int line, const std::string& what)
{
    throw std::runtime_error("escript line " + std::to_string(line) + ": " + what);
}

bool ParseNumber(const std::string& text, int64_t& value)
{
    if (text.empty()) {
        return false;
    }
    char* end = nullptr;
    value = std::strtoll(text.c_str(), &end, 0);
    return end != nullptr && *end == '\0';
}

// A value that is a number or a label; labels resolve after the last line.
struct Value {
    std::string label;
    int64_t number = 0;
};

std::string Unquote(const std::string& rest, int line)
{
    const std::size_t open = rest.find('"');
    const std::size_t close = rest.rfind('"');
    if (open == std::string::npos || close == open) {
        Fail(line, "a string needs quotes");
    }
    std::string out;
    for (std::size_t i = open + 1; i < close; ++i) {
        char c = rest[i];
        if (c != '\\') {
            out += c;
            continue;
        }
        if (++i >= close) {
            Fail(line, "a lone backslash");
        }
        c = rest[i];
        if (c == 'n') {
            out += '\n';
        } else if (c == 'x' && i + 2 < close && std::isxdigit(static_cast<unsigned char>(rest[i + 1])) &&
                   std::isxdigit(static_cast<unsigned char>(rest[i + 2]))) {
            out += static_cast<char>(std::stoi(rest.substr(i + 1, 2), nullptr, 16));
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

} // namespace

Script Assemble(std::string_view source)
{
    Script script;
    std::map<std::string, int64_t> labels;
    struct Fixup {
        std::size_t at;
        std::string label;
        int line;
    };
    std::vector<Fixup> fixups;
    struct TableFixup {
        std::size_t table;
        int entry; // -1: the default
        std::string label;
        int line;
    };
    std::vector<TableFixup> tableFixups;

    auto value = [](const std::string& word, int line) {
        Value v;
        if (!ParseNumber(word, v.number)) {
            if (word.empty() || !(std::isalpha(static_cast<unsigned char>(word[0])) || word[0] == '_')) {
                Fail(line, "bad operand '" + word + "'");
            }
            v.label = word;
        }
        return v;
    };

    std::istringstream lines{std::string(source)};
    std::string text;
    int line = 0;
    while (std::getline(lines, text)) {
        ++line;
        if (text.find(".string") == std::string::npos) {
            const std::size_t comment = text.find_first_of(";#");
            if (comment != std::string::npos) {
                text.erase(comment);
            }
        }
        std::istringstream words(text);
        std::string word;
        if (!(words >> word)) {
            continue;
        }
        if (word.back() == ':') {
            word.pop_back();
            if (!labels.emplace(word, static_cast<int64_t>(script.code.size())).second) {
                Fail(line, "label '" + word + "' defined twice");
            }
            if (!(words >> word)) {
                continue;
            }
        }
        if (word == ".byte") {
            while (words >> word) {
                int64_t b = 0;
                if (!ParseNumber(word, b) || b < 0 || b > 255) {
                    Fail(line, "bad byte '" + word + "'");
                }
                script.code.push_back(static_cast<uint8_t>(b));
            }
            continue;
        }
        if (word == ".string") {
            script.strings.push_back(Unquote(text.substr(text.find(".string") + 7), line));
            continue;
        }
        if (word == ".switch") {
            SwitchTable table;
            const std::size_t index = script.tables.size();
            if (!(words >> word)) {
                Fail(line, ".switch needs a default");
            }
            Value v = value(word, line);
            table.fallback = static_cast<int32_t>(v.number);
            if (!v.label.empty()) {
                tableFixups.push_back({index, -1, v.label, line});
            }
            while (words >> word) {
                const std::size_t eq = word.find('=');
                int64_t key = 0;
                if (eq == std::string::npos || !ParseNumber(word.substr(0, eq), key)) {
                    Fail(line, "bad switch entry '" + word + "'");
                }
                Value t = value(word.substr(eq + 1), line);
                if (!t.label.empty()) {
                    tableFixups.push_back({index, static_cast<int>(table.entries.size()), t.label, line});
                }
                table.entries.emplace_back(static_cast<int32_t>(key), static_cast<int32_t>(t.number));
            }
            script.tables.push_back(std::move(table));
            continue;
        }
        bool relative = false;
        if (word == "rel") {
            relative = true;
            if (!(words >> word)) {
                Fail(line, "rel needs a mnemonic");
            }
        }
        const Mnemonic* m = nullptr;
        for (const Mnemonic& candidate : kMnemonics) {
            if (word == candidate.name) {
                m = &candidate;
            }
        }
        if (m == nullptr) {
            Fail(line, "unknown mnemonic '" + word + "'");
        }
        script.code.push_back(static_cast<uint8_t>(m->opcode | (relative ? 0x80 : 0)));
        if (m->operandBytes == 0) {
            if (words >> word) {
                Fail(line, std::string(m->name) + " takes no operand");
            }
            continue;
        }
        if (!(words >> word)) {
            Fail(line, std::string(m->name) + " needs an operand");
        }
        Value v = value(word, line);
        if (!v.label.empty()) {
            if (m->operandBytes != 4) {
                Fail(line, "a label needs a 32-bit operand");
            }
            fixups.push_back({script.code.size(), v.label, line});
        }
        for (int i = 0; i < m->operandBytes; ++i) {
            script.code.push_back(static_cast<uint8_t>(static_cast<uint64_t>(v.number) >> (8 * i)));
        }
    }

    auto resolve = [&labels](const std::string& label, int at) {
        auto it = labels.find(label);
        if (it == labels.end()) {
            Fail(at, "unknown label '" + label + "'");
        }
        return it->second;
    };
    for (const Fixup& f : fixups) {
        SetU32(script.code, f.at, static_cast<uint32_t>(resolve(f.label, f.line)));
    }
    for (const TableFixup& f : tableFixups) {
        const int32_t address = static_cast<int32_t>(resolve(f.label, f.line));
        if (f.entry < 0) {
            script.tables[f.table].fallback = address;
        } else {
            script.tables[f.table].entries[f.entry].second = address;
        }
    }
    return script;
}

std::vector<uint8_t> CodeData(const std::vector<uint8_t>& code)
{
    std::vector<uint8_t> data;
    PutU32(data, static_cast<uint32_t>(code.size()));
    data.insert(data.end(), code.begin(), code.end());
    return data;
}

std::vector<uint8_t> StringData(const std::vector<std::string>& strings)
{
    std::vector<uint8_t> data;
    PutU32(data, static_cast<uint32_t>(strings.size()));
    std::vector<uint8_t> bytes;
    for (const std::string& s : strings) {
        PutU32(data, static_cast<uint32_t>(bytes.size()));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }
    data.insert(data.end(), bytes.begin(), bytes.end());
    return data;
}

std::vector<uint8_t> JumpData(const std::vector<SwitchTable>& tables)
{
    // Table offsets count from the first byte of the offset list.
    std::vector<uint8_t> list;
    std::vector<uint8_t> bodies;
    const std::size_t listSize = 4 * tables.size();
    for (const SwitchTable& t : tables) {
        PutU32(list, static_cast<uint32_t>(listSize + bodies.size()));
        PutU32(bodies, static_cast<uint32_t>(t.entries.size()));
        PutU32(bodies, static_cast<uint32_t>(t.fallback));
        for (const auto& [key, target] : t.entries) {
            PutU32(bodies, static_cast<uint32_t>(key));
            PutU32(bodies, static_cast<uint32_t>(target));
        }
    }
    std::vector<uint8_t> data;
    PutU32(data, static_cast<uint32_t>(tables.size()));
    data.insert(data.end(), list.begin(), list.end());
    data.insert(data.end(), bodies.begin(), bodies.end());
    return data;
}

std::vector<uint8_t> BuildImage(const std::vector<Chunk>& chunks, std::optional<uint32_t> formSize)
{
    std::vector<uint8_t> image = {'R', 'I', 'F', 'F', 0, 0, 0, 0, 'S', 'C', 'R', ' '};
    for (const Chunk& c : chunks) {
        for (std::size_t i = 0; i < 4; ++i) {
            image.push_back(i < c.id.size() ? static_cast<uint8_t>(c.id[i]) : ' ');
        }
        PutU32(image, static_cast<uint32_t>(c.data.size()));
        image.insert(image.end(), c.data.begin(), c.data.end());
    }
    SetU32(image, 4, formSize ? *formSize : static_cast<uint32_t>(image.size() - 8));
    return image;
}

std::vector<uint8_t> BuildImage(const Script& script)
{
    std::vector<Chunk> chunks = {{"CODE", CodeData(script.code)}};
    if (!script.strings.empty()) {
        chunks.push_back({"STR ", StringData(script.strings)});
    }
    if (!script.tables.empty()) {
        chunks.push_back({"JUMP", JumpData(script.tables)});
    }
    return BuildImage(chunks);
}

std::vector<uint8_t> AssembleImage(std::string_view source)
{
    return BuildImage(Assemble(source));
}

std::vector<uint8_t> BuildDataFile(const std::vector<std::vector<uint8_t>>& images)
{
    std::vector<uint8_t> file;
    PutU32(file, static_cast<uint32_t>(images.size()));
    // Offsets count from byte 4 x count: the first image, right after the
    // list, is at offset 4.
    uint32_t offset = 4;
    for (const auto& image : images) {
        PutU32(file, offset);
        offset += static_cast<uint32_t>(image.size());
    }
    for (const auto& image : images) {
        file.insert(file.end(), image.begin(), image.end());
    }
    return file;
}

} // namespace escript
