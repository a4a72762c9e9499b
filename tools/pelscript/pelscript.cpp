/*
 * Translates between script source and its binary image, in both directions. Assembler reads the
 * source line by line, appends encoded instructions to one code buffer and patches label
 * references at the end, when all labels are known. Disassemble walks the same code twice: first
 * to find where instructions start, then to print them with labels. Both sides take operand
 * layouts from the kinds strings in kOps, so Assembler::Operand and Decode have to agree on the
 * width and mask rule of each kind. Jump targets and thread entries count bytes from the start of
 * the code, not of the image.
 */
#include "pelscript/pelscript.h"

#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>

namespace pelscript {

namespace {

// Operand kinds: u u16, i int, f float, v variable reference, s string,
// t jump target (u16), x the third operand of "task" (u16 for sub 0, else
// a variable), # a call's argument count followed by that many ints.
struct OpInfo {
    int opcode;
    const char* name;
    const char* kinds;
};

// Both lookups return the first match, so opcodes and names must stay unique. Opcodes without a
// row can still be written with "op", and are listed as .bytes. No row uses kind f, and Decode has
// no case for it; it is reached only through "op" with float:.
const OpInfo kOps[] = {
    {0, "nop", ""},           {1, "wait", "u"},         {2, "endthread", ""},     {3, "end", ""},
    {4, "set", "vi"},         {5, "add", "vi"},         {6, "sub", "vi"},         {7, "mul", "vi"},
    {8, "div", "vi"},         {9, "and", "vi"},         {10, "or", "vi"},         {11, "xor", "vi"},
    {12, "jmp", "t"},         {13, "jmaskz", "vit"},    {14, "jmasknz", "vit"},   {15, "jtask", "ut"},
    {16, "jinput", "t"},      {17, "jscript", "st"},    {18, "jeq", "vit"},       {19, "jgt", "vit"},
    {20, "jlt", "vit"},       {21, "jge", "vit"},       {22, "jle", "vit"},       {23, "jne", "vit"},
    {24, "waiteq", "vi"},     {25, "waitgt", "vi"},     {26, "waitlt", "vi"},     {27, "waitge", "vi"},
    {28, "waitle", "vi"},     {29, "waitne", "vi"},     {30, "call", "t#"},       {31, "ret", ""},
    {32, "start", "s"},       {33, "startf", "is"},     {34, "startf2", "iis"},   {35, "startwait", "s"},
    {36, "startwaitf", "is"}, {37, "startwaitf2", "iis"}, {38, "fset", "u"},      {39, "fclr", "u"},
    {40, "ftoggle", "u"},     {41, "jfset", "ut"},      {42, "jfclr", "ut"},      {43, "waitfset", "u"},
    {44, "waitfclr", "u"},    {45, "task", "uux"},      {46, "taskonce", "u"},    {47, "taskparam", "iu"},
    {48, "tset", "iii"},      {49, "tget", "iiv"},      {50, "twait", "iiii"},    {51, "mov", "vi"},
    {52, "trace", "is"},      {53, "nop53", ""},        {54, "padprev", "v"},     {55, "padcur", "v"},
    {56, "padpress", "v"},    {57, "padrel", "v"},      {58, "padrep", "v"},      {59, "stickx", "v"},
    {60, "sticky", "v"},      {61, "load", "usi"},      {62, "mod", "vi"},        {63, "nop63", ""},
    {96, "cmd96", "ii"},      {97, "fade", "iiii"},     {98, "resident", "ii"},
};

const OpInfo* ByOpcode(int op)
{
    for (const auto& o : kOps) {
        if (o.opcode == op) return &o;
    }
    return nullptr;
}

const OpInfo* ByName(const std::string& name)
{
    for (const auto& o : kOps) {
        if (name == o.name) return &o;
    }
    return nullptr;
}

void PutU16(std::vector<uint8_t>& b, uint32_t v)
{
    b.push_back(static_cast<uint8_t>(v));
    b.push_back(static_cast<uint8_t>(v >> 8));
}
void PutU32(std::vector<uint8_t>& b, uint32_t v)
{
    for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
// Reads byte by byte, so `p` needs no alignment. The caller must have checked that the bytes are
// there.
uint16_t GetU16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
uint32_t GetU32(const uint8_t* p)
{
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

std::string Trim(const std::string& s)
{
    std::size_t a = 0, b = s.size();
    while (a < b && std::isspace(static_cast<unsigned char>(s[a]))) ++a;
    while (b > a && std::isspace(static_cast<unsigned char>(s[b - 1]))) --b;
    return s.substr(a, b - a);
}

// Splits at commas outside strings; drops a ';' comment outside strings.
bool SplitOperands(const std::string& text, std::vector<std::string>& out, std::string& rest)
{
    out.clear();
    std::string cur;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            cur += c;
            // Takes the escaped character along with its backslash, so that \" does not end the
            // string. Escapes are only copied here; ParseString resolves them.
            if (c == '\\' && i + 1 < text.size()) {
                cur += text[++i];
            } else if (c == '"') {
                inString = false;
            }
            continue;
        }
        if (c == ';') break;
        if (c == '"') inString = true;
        if (c == ',') {
            out.push_back(Trim(cur));
            cur.clear();
            continue;
        }
        cur += c;
    }
    if (inString) {
        // `rest` carries the error message out; it is set only on failure.
        rest = "string without its closing quote";
        return false;
    }
    cur = Trim(cur);
    // Blank text yields no operands, but a trailing comma yields an empty last one: "1," gives "1"
    // and "", which the operand count or the number check then refuses.
    if (!cur.empty() || !out.empty()) out.push_back(cur);
    return true;
}

bool ParseNumber(const std::string& t, int64_t& v)
{
    if (t.empty()) return false;
    char* end = nullptr;
    errno = 0;
    // Base 0 accepts 0x hex and reads a leading 0 as octal. Values beyond 64 bits set errno and
    // are refused instead of being clamped.
    const long long n = std::strtoll(t.c_str(), &end, 0);
    if (*end != '\0' || errno != 0) return false;
    v = n;
    return true;
}

// Maps a spelling to a variable id: L0 to L4095 are ids 0 to 4095, and G0 to G31 follow at 4096,
// so G3 is 4099. V takes the id itself, so V5 and L5 name the same variable.
bool ParseVar(const std::string& t, uint32_t& id)
{
    if (t.size() < 2) return false;
    int64_t n = 0;
    if (!ParseNumber(t.substr(1), n) || n < 0) return false;
    if (t[0] == 'L' && n < 4096) id = uint32_t(n);
    else if (t[0] == 'G' && n < 32) id = uint32_t(4096 + n);
    else if (t[0] == 'V' && n <= 0xFFFF) id = uint32_t(n);
    else return false;
    return true;
}

bool ParseString(const std::string& t, std::string& s)
{
    if (t.size() < 2 || t.front() != '"' || t.back() != '"') return false;
    s.clear();
    // The loop stops before the closing quote.
    for (std::size_t i = 1; i + 1 < t.size(); ++i) {
        char c = t[i];
        if (c == '\\' && i + 2 < t.size()) {
            const char e = t[++i];
            if (e == 'x' && i + 2 < t.size()) {
                s += static_cast<char>(std::strtol(t.substr(i + 1, 2).c_str(), nullptr, 16));
                i += 2;
                continue;
            }
            // \n is a newline; other escaped characters stand for themselves, which covers \" and
            // \\. The \x form above takes two hex digits, so \x41 is 'A'.
            c = e == 'n' ? '\n' : e;
        }
        s += c;
    }
    // A NUL, as from \x00, is refused because strings end at their first NUL in the image.
    return s.find('\0') == std::string::npos;
}

// The counterpart of ParseString. Control and non-ASCII bytes become \x with exactly two digits,
// so a hex digit that follows in the text is not taken into the escape; a newline appears as \x0A.
std::string Quote(const std::string& s)
{
    std::string q = "\"";
    for (unsigned char c : s) {
        if (c == '"' || c == '\\') {
            q += '\\';
            q += char(c);
        } else if (c < 0x20 || c >= 0x7F) {
            char buf[8];
            std::snprintf(buf, sizeof buf, "\\x%02X", c);
            q += buf;
        } else {
            q += char(c);
        }
    }
    return q + "\"";
}

// The reverse of ParseVar: 5 becomes L5, 4099 becomes G3, and ids from 4128 up get the V form.
std::string VarName(uint32_t id)
{
    if (id < 4096) return "L" + std::to_string(id);
    if (id < 4096 + 32) return "G" + std::to_string(id - 4096);
    return "V" + std::to_string(id);
}

// A two-byte target left as zero in the code until its label is known. `at` is an offset into the
// code, and `line` lets a missing label be reported where it was used.
struct Fixup {
    std::size_t at;
    std::string label;
    int line;
};

// Holds the state of one assembly. Run never resets these fields, so each source needs a fresh
// object.
struct Assembler {
    std::vector<uint8_t> code;
    std::map<std::string, uint32_t> labels;
    std::vector<Fixup> fixups;
    std::vector<std::string> entries;
    int line = 0;
    std::string error;

    // Returns false so that callers can report and leave in one statement. The message uses the
    // current `line`.
    bool Fail(const std::string& what)
    {
        error = "line " + std::to_string(line) + ": " + what;
        return false;
    }

    // Writes one operand of `kind`; `index` is its operand number.
    bool Operand(char kind, const std::string& tok, int index, uint16_t& mask, std::vector<uint8_t>& out)
    {
        // A leading '$' means the operand's value comes from a variable: the id is stored in place
        // of the value and the operand's bit is set in the mask. For an int operand 0, $G3 stores
        // 4099 and sets bit 0.
        const bool masked = !tok.empty() && tok[0] == '$';
        uint32_t var = 0;
        if (masked) {
            // A variable operand already holds an id and a string has no place for one, so neither
            // can be masked. Decode refuses such masks too.
            if (kind == 'v' || kind == 's' || !ParseVar(tok.substr(1), var)) return Fail("bad operand " + tok);
            if (index < 16) mask = uint16_t(mask | (1u << index));
            // The id takes the full width of the kind it replaces, so masking does not change the
            // instruction's length.
            if (kind == 'i' || kind == 'f') PutU32(out, var);
            else PutU16(out, var);
            return true;
        }
        int64_t n = 0;
        switch (kind) {
        case 'u':
            if (!ParseNumber(tok, n) || n < 0 || n > 0xFFFF) return Fail("bad u16 " + tok);
            PutU16(out, uint32_t(n));
            return true;
        case 'i':
            // The range spans signed and unsigned 32-bit values, so -1 and 0xFFFFFFFF both give
            // the same word.
            if (!ParseNumber(tok, n) || n < INT32_MIN || n > UINT32_MAX) return Fail("bad int " + tok);
            PutU32(out, uint32_t(n));
            return true;
        case 'f': {
            char* end = nullptr;
            const float f = std::strtof(tok.c_str(), &end);
            if (tok.empty() || *end != '\0') return Fail("bad float " + tok);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            PutU32(out, bits);
            return true;
        }
        case 'v':
            if (!ParseVar(tok, var)) return Fail("bad variable " + tok);
            PutU16(out, var);
            return true;
        case 's': {
            std::string s;
            if (!ParseString(tok, s)) return Fail("bad string " + tok);
            // No length is stored; the zeros that follow end the string. "ab" takes 61 62 00 00
            // 00, and "abcd" with its NUL fills the five bytes exactly.
            out.insert(out.end(), s.begin(), s.end());
            // A string takes at least five bytes.
            out.resize(out.size() + (s.size() + 1 < 5 ? 5 - s.size() : 1), 0);
            return true;
        }
        case 't':
            if (!tok.empty() && tok[0] == '@') {
                // The target may be defined further down, so a zero is written now. The position
                // does not yet count the 4-byte header, which Instruction puts in front of the
                // body.
                fixups.push_back({code.size() + out.size(), tok, line});
                PutU16(out, 0);
                return true;
            }
            if (!ParseNumber(tok, n) || n < 0 || n > 0xFFFF) return Fail("bad target " + tok);
            PutU16(out, uint32_t(n));
            return true;
        default:
            return Fail("bad operand kind");
        }
    }

    bool Instruction(const std::string& name, const std::vector<std::string>& ops)
    {
        std::vector<uint8_t> body;
        uint16_t mask = 0;
        int opcode = 0;
        // The raw form: an opcode number and operands that carry their own kind, as in "op 200,
        // u16:5, var:L2". It needs no table row and checks no signature, and has no label kind, so
        // a target is given as a u16.
        if (name == "op") {
            int64_t n = 0;
            if (ops.empty() || !ParseNumber(ops[0], n) || n < 0 || n > 255) return Fail("op needs an opcode");
            opcode = int(n);
            for (std::size_t i = 1; i < ops.size(); ++i) {
                const auto colon = ops[i].find(':');
                if (colon == std::string::npos) return Fail("op operands are kind:value");
                const std::string kind = ops[i].substr(0, colon);
                const char k = kind == "u16" ? 'u' : kind == "int" ? 'i' : kind == "float" ? 'f'
                             : kind == "var" ? 'v' : kind == "str" ? 's' : '?';
                if (k == '?') return Fail("unknown operand kind " + kind);
                // Mask bits count from the first real operand, hence i - 1: the opcode is ops[0].
                if (!Operand(k, Trim(ops[i].substr(colon + 1)), int(i - 1), mask, body)) return false;
            }
        } else {
            const OpInfo* info = ByName(name);
            if (!info) return Fail("unknown mnemonic " + name);
            opcode = info->opcode;
            const std::string kinds = info->kinds;
            if (kinds == "t#") {
                if (ops.empty()) return Fail("call needs a target");
                if (!Operand('t', ops[0], 0, mask, body)) return false;
                // The count is written by the assembler but takes operand number 1, so the
                // arguments start at 2. In "call @f, $L3" the argument sets bit 2 and the mask is
                // 0x0004. Decode counts the same way.
                PutU16(body, uint32_t(ops.size() - 1));
                for (std::size_t i = 1; i < ops.size(); ++i) {
                    if (!Operand('i', ops[i], int(i + 1), mask, body)) return false;
                }
            } else {
                if (ops.size() != kinds.size()) return Fail(name + " takes " + std::to_string(kinds.size()) + " operands");
                for (std::size_t i = 0; i < kinds.size(); ++i) {
                    char k = kinds[i];
                    if (k == 'x') {
                        uint32_t id;
                        // Chosen by how the operand is spelled. Both kinds take two bytes, so the
                        // length is the same either way.
                        k = ParseVar(ops[i], id) ? 'v' : 'u';
                    }
                    if (!Operand(k, ops[i], int(i), mask, body)) return false;
                }
            }
        }
        // The length byte includes the 4-byte header, which leaves 251 bytes for operands.
        if (body.size() + 4 > 255) return Fail("instruction longer than 255 bytes");
        // Fixups were recorded relative to the body; move them past the header.
        for (auto& f : fixups) {
            // Only this instruction's fixups lie at or past the old end of the code. In "jeq L0,
            // 1, @x" at the start of the code, the target is at 6 in the body and moves to 10.
            // This must run before the code grows.
            if (f.at >= code.size() && f.line == line) f.at += 4;
        }
        // The header is the opcode, the total length and the u16 mask.
        code.push_back(uint8_t(opcode));
        code.push_back(uint8_t(body.size() + 4));
        PutU16(code, mask);
        code.insert(code.end(), body.begin(), body.end());
        return true;
    }

    bool Run(const std::string& source, std::vector<uint8_t>& image)
    {
        std::istringstream in(source);
        std::string raw;
        unsigned locals = 0, flags = 0;
        while (std::getline(in, raw)) {
            ++line;
            std::string text = Trim(raw);
            if (text.empty() || text[0] == ';') continue;
            // A line opens with a label only if a colon comes before the first space or tab. An
            // instruction may follow on the same line.
            if (text[0] == '@' && text.find_first_of(": \t") != std::string::npos &&
                text[text.find_first_of(": \t")] == ':') {
                const std::string label = Trim(text.substr(0, text.find(':')));
                if (labels.count(label)) return Fail("label defined twice: " + label);
                // The label means the next byte to be written. Its key keeps the '@', which is how
                // operands and .threads spell it.
                labels[label] = uint32_t(code.size());
                text = Trim(text.substr(text.find(':') + 1));
                if (text.empty() || text[0] == ';') continue;
            }
            std::string word = text, rest;
            const auto sp = text.find_first_of(" \t");
            if (sp != std::string::npos) {
                word = text.substr(0, sp);
                rest = text.substr(sp + 1);
            }
            std::vector<std::string> ops;
            std::string why;
            if (!SplitOperands(rest, ops, why)) return Fail(why);
            if (word == ".threads") {
                // Labels are separated by blanks here, not commas. Several .threads lines add up,
                // and the limit applies to the total.
                std::istringstream ls(rest.substr(0, rest.find(';')));
                std::string e;
                while (ls >> e) entries.push_back(e);
                if (entries.empty() || entries.size() > 32) return Fail(".threads takes 1 to 32 labels");
            } else if (word == ".locals" || word == ".flags") {
                int64_t n = 0;
                if (ops.size() != 1 || !ParseNumber(ops[0], n) || n < 0 || n > 0xFFFF) return Fail("bad count");
                (word == ".locals" ? locals : flags) = unsigned(n);
            } else if (word == ".bytes") {
                for (const auto& b : ops) {
                    int64_t n = 0;
                    if (!ParseNumber(b, n) || n < 0 || n > 255) return Fail("bad byte " + b);
                    // Goes into the code without a header, so a label after it counts these bytes
                    // as well.
                    code.push_back(uint8_t(n));
                }
            } else if (!Instruction(word, ops)) {
                return false;
            }
        }
        if (entries.empty()) return Fail(".threads is missing");
        // Runs once the whole source is read, so forward and backward jumps are treated alike.
        for (const auto& f : fixups) {
            auto it = labels.find(f.label);
            if (it == labels.end()) {
                // Points the message at the line that used the label, not the last one read.
                line = f.line;
                return Fail("unknown label " + f.label);
            }
            code[f.at] = uint8_t(it->second);
            code[f.at + 1] = uint8_t(it->second >> 8);
        }
        // The header is 16 bytes: eight fixed ones, then the thread count at 8, locals at 10,
        // flags at 12 and a zero at 14. One u16 entry per thread follows, then the code, so with
        // two threads the code starts at 20.
        image = {'P', 'E', 'L', 'L', 'O', 'R', 'O', 1};
        PutU16(image, uint32_t(entries.size()));
        PutU16(image, locals);
        PutU16(image, flags);
        PutU16(image, 0);
        for (const auto& e : entries) {
            auto it = labels.find(e);
            if (it == labels.end()) return Fail("unknown thread label " + e);
            PutU16(image, it->second);
        }
        image.insert(image.end(), code.begin(), code.end());
        return true;
    }
};

// The targets are the unmasked jump targets met so far; they count only if Decode returned true.
struct Decoded {
    std::string text;
    std::vector<uint32_t> targets;
};

// Decodes the instruction at `p` of `len` bytes into its listing text;
// false when it does not follow its signature exactly.
bool Decode(const uint8_t* p, std::size_t len, Decoded& d, const std::set<uint32_t>* starts)
{
    const int opcode = p[0];
    // The header is read before any length check, so callers must pass at least 4 bytes.
    const uint16_t mask = GetU16(p + 2);
    const OpInfo* info = ByOpcode(opcode);
    if (!info) return false;
    std::size_t pos = 4;
    std::vector<std::string> ops;
    int index = 0;
    // The mask has 16 bits, so operands from number 16 on are never masked.
    auto masked = [&](int i) { return i < 16 && ((mask >> i) & 1); };
    auto need = [&](std::size_t n) { return pos + n <= len; };
    std::string kinds = info->kinds;
    // Remembers the first operand, because the kind of a later x depends on it.
    int firstValue = -1;
    for (std::size_t k = 0; k < kinds.size(); ++k) {
        char kind = kinds[k];
        if (kind == 'x') kind = firstValue == 0 ? 'u' : 'v';
        if (kind == '#') {
            if (!need(2) || masked(index)) return false;
            const unsigned n = GetU16(p + pos);
            pos += 2;
            ++index;
            for (unsigned a = 0; a < n; ++a) {
                // Checked per argument, so a large count ends in failure at the instruction's end
                // instead of reading beyond it.
                if (!need(4)) return false;
                const uint32_t v = GetU32(p + pos);
                pos += 4;
                ops.push_back(masked(index) ? "$" + VarName(v) : std::to_string(int32_t(v)));
                ++index;
            }
            continue;
        }
        switch (kind) {
        case 'u':
        case 't': {
            if (!need(2)) return false;
            const uint16_t v = GetU16(p + pos);
            pos += 2;
            if (masked(index)) {
                ops.push_back("$" + VarName(v));
            } else if (kind == 't' && starts && !starts->count(v)) {
                // A target that is not an instruction start stays a number.
                ops.push_back(std::to_string(v));
            } else if (kind == 't') {
                // With no `starts`, as in the first pass, every unmasked target ends up here, even
                // one that later proves to lie inside an instruction.
                d.targets.push_back(v);
                char buf[16];
                std::snprintf(buf, sizeof buf, "@%04X", v);
                ops.push_back(buf);
            } else {
                ops.push_back(std::to_string(v));
            }
            // A masked first operand has no value known here; the 1 makes a later x read as a
            // variable.
            if (k == 0) firstValue = masked(index) ? 1 : v;
            break;
        }
        case 'i': {
            if (!need(4)) return false;
            const uint32_t v = GetU32(p + pos);
            pos += 4;
            ops.push_back(masked(index) ? "$" + VarName(v) : std::to_string(int32_t(v)));
            break;
        }
        case 'v': {
            if (!need(2) || masked(index)) return false;
            const uint16_t v = GetU16(p + pos);
            pos += 2;
            if (v >= 4096 + 32 && v >= 4096) {
                ops.push_back("V" + std::to_string(v));
            } else {
                ops.push_back(VarName(v));
            }
            break;
        }
        case 's': {
            if (masked(index)) return false;
            // The search stays within the instruction; a string that does not end there fails.
            const void* nul = std::memchr(p + pos, 0, len - pos);
            if (!nul) return false;
            const std::size_t n = static_cast<const uint8_t*>(nul) - (p + pos);
            const std::size_t taken = n + 1 < 5 ? 5 : n + 1;
            if (!need(taken)) return false;
            for (std::size_t z = n; z < taken; ++z) {
                // Nonzero padding has no spelling in the listing, so such an instruction is kept
                // as .bytes.
                if (p[pos + z] != 0) return false;
            }
            ops.push_back(Quote(std::string(reinterpret_cast<const char*>(p + pos), n)));
            pos += taken;
            break;
        }
        default:
            return false;
        }
        ++index;
    }
    // Bytes left over after the last operand would be lost in the text, so they fail the match.
    if (pos != len) return false;
    // Masks on operands past those written would be lost.
    if (index < 16 && (mask >> index) != 0) return false;
    d.text = info->name;
    for (std::size_t i = 0; i < ops.size(); ++i) {
        d.text += (i == 0 ? " " : ", ") + ops[i];
    }
    return true;
}

// The fallback listing for bytes that match no signature, in the form the .bytes directive reads.
std::string RawBytes(const uint8_t* p, std::size_t n)
{
    std::string s = ".bytes ";
    for (std::size_t i = 0; i < n; ++i) {
        s += (i ? ", " : "") + std::to_string(p[i]);
    }
    return s;
}

} // namespace

// Use `image` only on true: an unknown thread label is found after the header has been stored in
// it. `error` is written only on failure.
bool Assemble(const std::string& source, std::vector<uint8_t>& image, std::string& error)
{
    Assembler a;
    if (!a.Run(source, image)) {
        error = a.error;
        return false;
    }
    return true;
}

bool Disassemble(const std::vector<uint8_t>& image, std::string& listing, std::string& error)
{
    if (image.size() < 16) {
        error = "image shorter than its header";
        return false;
    }
    const unsigned threads = GetU16(image.data() + 8);
    // The code starts after the header and the thread table; with 3 threads that is 16 + 6 = 22.
    const std::size_t base = 16 + 2 * std::size_t(threads);
    if (threads < 1 || threads > 32 || image.size() < base) {
        error = "bad thread count";
        return false;
    }
    const uint8_t* code = image.data() + base;
    const std::size_t size = image.size() - base;

    // First pass: instruction starts and their decoded text.
    struct Item {
        std::size_t at;
        std::string text;
    };
    std::vector<Item> items;
    std::set<uint32_t> targets;
    // Thread entries are referred to by .threads, so they need labels even if nothing jumps to
    // them.
    for (unsigned t = 0; t < threads; ++t) targets.insert(GetU16(image.data() + 16 + 2 * t));
    std::size_t pos = 0;
    while (pos < size) {
        // With fewer than 4 bytes left there is no full header to read, and the 0 sends them to
        // the last branch.
        const std::size_t len = pos + 4 <= size ? code[pos + 1] : 0;
        Decoded d;
        if (len >= 4 && pos + len <= size && Decode(code + pos, len, d, nullptr)) {
            items.push_back({pos, d.text});
            targets.insert(d.targets.begin(), d.targets.end());
            pos += len;
        } else if (len >= 4 && pos + len <= size) {
            // The length is usable though the content is not, so only this instruction becomes raw
            // bytes and decoding resumes after it.
            items.push_back({pos, RawBytes(code + pos, len)});
            pos += len;
        } else {
            // Without a usable length the next start is unknown, so everything left becomes one
            // .bytes line.
            items.push_back({pos, RawBytes(code + pos, size - pos)});
            pos = size;
        }
    }
    // Starts of .bytes items count as well, so jumps to them can still be shown as labels.
    std::set<uint32_t> starts;
    for (const auto& it : items) starts.insert(uint32_t(it.at));

    // Must match the format Decode uses for targets, since the two spellings have to be the same
    // label.
    auto label = [](uint32_t v) {
        char buf[16];
        std::snprintf(buf, sizeof buf, "@%04X", v);
        return std::string(buf);
    };
    std::ostringstream out;
    out << ".threads";
    for (unsigned t = 0; t < threads; ++t) {
        const uint16_t e = GetU16(image.data() + 16 + 2 * t);
        // Labels can only stand in front of an item, so an entry elsewhere, including one at the
        // very end of the code, cannot be expressed.
        if (!starts.count(e)) {
            error = "thread entry inside an instruction";
            return false;
        }
        out << ' ' << label(e);
    }
    out << "\n.locals " << GetU16(image.data() + 10) << "\n.flags " << GetU16(image.data() + 12) << "\n";
    if (GetU16(image.data() + 14) != 0) out << "; the line table is not listed\n";
    for (const auto& it : items) {
        if (targets.count(uint32_t(it.at)) && starts.count(uint32_t(it.at))) out << label(uint32_t(it.at)) << ":\n";
        std::string text = it.text;
        Decoded d;
        // Decodes again now that all starts are known: a target that hits no item start changes
        // from a label to a plain number. Raw items keep their text.
        if (text.compare(0, 6, ".bytes") != 0 && Decode(code + it.at, code[it.at + 1], d, &starts)) {
            text = d.text;
        }
        out << "    " << text << "\n";
    }
    listing = out.str();
    return true;
}

} // namespace pelscript
