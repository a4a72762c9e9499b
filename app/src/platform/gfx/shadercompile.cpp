// The layer's shader compiler. No compiler for the shading language is on
// this platform, so this one reads only the declarations of a source: its
// constant-buffer blocks, textures, samplers, structures and functions
// (bodies are skipped), in the forms the program's own sources use. It
// gives a compiled-object container with the resource definitions and the
// vertex input signature a real compiler would write, and one chunk of its
// own with the target, the entry and a hash of the source. Anything else
// at file level is refused as a compile error.
#include <algorithm>
#include <cctype>
#include <map>
#include <optional>

#include "platform/gfx/gfxdevice.h"
#include "platform/gfx/shadercontainer.h"
#include "sys/base/hash.h"

namespace pel::gfx {

namespace {

// The text is at least one character long, which lets an empty string stand for the end of the
// input in Peek and Take. The line is kept for error messages.
struct Token {
    std::string text;
    int line = 1;
};

// An empty type marks a parameter whose form was not understood. That is no error until Signature
// needs the parameter.
struct Param {
    std::string type;
    std::string name;
    std::string semantic;
    int line = 1;
};

struct Function {
    std::string name;
    std::vector<Param> params;
};

// Serves both for structure fields and for the flattened vertex inputs. Field names are dropped
// because a signature holds only types and semantics.
struct Member {
    std::string type;
    std::string semantic;
};

// Blocks, textures and samplers share this part, so that Assign can place registers for all three.
struct Resource {
    std::string name;
    int reg = -1; // -1: the compiler places it
    int line = 1;
};

// The declaration carries the register that Assign fills in, while the reflected part holds the
// layout that ReadBlock works out.
struct ShaderSourceBlock {
    Resource decl;
    ReflectedBlock reflected;
};

// A scalar, vector or matrix of 32-bit components.
struct Numeric {
    uint32_t component = kComponentFloat;
    uint32_t rows = 1;
    uint32_t columns = 1;
    bool matrix = false;
};

// Splits a type name into a base and a size: "float3" gives one row of three columns, "float4x3" a
// matrix of four rows and three columns, and "uint" a single component. Anything else gives
// nullopt, which callers turn into an error of their own.
std::optional<Numeric> ParseNumeric(const std::string& type)
{
    if (type == "matrix") return Numeric{kComponentFloat, 4, 4, true};
    static const std::pair<const char*, uint32_t> kBases[] = {
        {"float", kComponentFloat}, {"half", kComponentFloat}, {"int", kComponentSint},
        {"uint", kComponentUint},   {"dword", kComponentUint}, {"bool", kComponentUint},
    };
    for (const auto& [base, component] : kBases) {
        const std::size_t n = std::char_traits<char>::length(base);
        // Only the start of the name has to match. If what follows is not a size, the loop goes on
        // to the other bases and ends in nullopt, as for "float5" or "integer".
        if (type.compare(0, n, base) != 0) continue;
        const std::string rest = type.substr(n);
        auto digit = [](char c) { return c >= '1' && c <= '4'; };
        if (rest.empty()) return Numeric{component, 1, 1, false};
        if (rest.size() == 1 && digit(rest[0])) return Numeric{component, 1, uint32_t(rest[0] - '0'), false};
        if (rest.size() == 3 && digit(rest[0]) && rest[1] == 'x' && digit(rest[2]))
            return Numeric{component, uint32_t(rest[0] - '0'), uint32_t(rest[2] - '0'), true};
    }
    return std::nullopt;
}

// Looking at the first character is enough, because Tokenize has already grouped the rest of the
// word. The empty text at the end of the input is no name.
bool IsIdent(const std::string& t) { return !t.empty() && (std::isalpha(uint8_t(t[0])) || t[0] == '_'); }

// Read must succeed before anything else is called, since it fills the lists that Place,
// FindFunction and Signature work on. After a false result, message holds the reason. The source
// is held by reference and has to outlive the reader.
class DeclarationReader {
public:
    explicit DeclarationReader(const std::string& source) : m_source(source) {}

    bool Read()
    {
        if (!Tokenize()) return false;
        while (m_pos < m_tokens.size()) {
            // The reference stays good while the cursor moves, because the token list no longer
            // grows once Tokenize has returned.
            const std::string& t = Peek();
            bool ok;
            if (t == ";") {
                ++m_pos;
                ok = true;
            } else if (t == "cbuffer") {
                ok = ReadBlock();
            } else if (t == "Texture2D") {
                ok = ReadResource(m_textures, 't', true);
            } else if (t == "SamplerState") {
                ok = ReadResource(m_samplers, 's', false);
            } else if (t == "struct") {
                ok = ReadStruct();
            } else {
                // Whatever begins with no known keyword is tried as a function, so unsupported
                // declarations are reported from there.
                ok = ReadFunction();
            }
            if (!ok) return false;
        }
        return true;
    }

    // Gives the first function of that name in source order. Prototypes are listed like
    // definitions, so an earlier prototype supplies the parameters. The pointer goes into the
    // reader's own list and is valid only as long as the reader.
    const Function* FindFunction(const std::string& name) const
    {
        for (const Function& f : m_functions) {
            if (f.name == name) return &f;
        }
        return nullptr;
    }

    // The blocks, textures and samplers with their registers placed.
    bool Place(ShaderReflection* out)
    {
        // Pointers are collected, not copies, so that Assign writes the registers back into the
        // declarations.
        std::vector<Resource*> blocks;
        for (ShaderSourceBlock& b : m_blocks) blocks.push_back(&b.decl);
        std::vector<Resource*> textures, samplers;
        for (Resource& r : m_textures) textures.push_back(&r);
        for (Resource& r : m_samplers) samplers.push_back(&r);
        // Each kind has its own register numbers, so b0, t0 and s0 can all be in use at once.
        if (!Assign(blocks, kMaxConstantBuffers, 'b') || !Assign(textures, kMaxShaderResources, 't') ||
            !Assign(samplers, kMaxSamplers, 's'))
            return false;
        // The prototype comes by value and is reused for a whole list; only the name and the
        // register change from one binding to the next. Sorting must wait until Assign has
        // replaced each -1.
        auto bind = [&](const std::vector<Resource*>& list, ReflectedBinding proto) {
            std::vector<Resource*> sorted = list;
            std::stable_sort(sorted.begin(), sorted.end(), [](auto* a, auto* b) { return a->reg < b->reg; });
            for (const Resource* r : sorted) {
                proto.name = r->name;
                proto.bindPoint = uint32_t(r->reg);
                out->bindings.push_back(proto);
            }
        };
        bind(samplers, ReflectedBinding{"", kInputSampler, 0, 0, 0, 0, 1, 0});
        bind(textures, ReflectedBinding{"", kInputTexture, 5, 4, 0xFFFFFFFFu, 0, 1, 0x0C});
        bind(blocks, ReflectedBinding{"", kInputConstantBuffer, 0, 0, 0, 0, 1, 0});
        // Blocks stay in declaration order while their bindings are sorted by register, so an
        // index into one list does not fit the other. The name ties them together.
        for (const ShaderSourceBlock& b : m_blocks) out->blocks.push_back(b.reflected);
        return true;
    }

    // The entry's parameters as an input signature.
    bool Signature(const Function& entry, std::vector<SignatureParameter>* out)
    {
        // Structure parameters are flattened first, so that the checks below see one plain list in
        // declaration order.
        std::vector<Member> inputs;
        for (const Param& p : entry.params) {
            m_line = p.line;
            // A structure with a position and a texture coordinate adds two inputs. Its fields
            // bring their own semantics, so one on the parameter itself would be ambiguous and is
            // refused.
            if (auto s = m_structs.find(p.type); s != m_structs.end()) {
                if (!p.semantic.empty()) return Error("a structure parameter with a semantic");
                inputs.insert(inputs.end(), s->second.begin(), s->second.end());
            } else {
                inputs.push_back({p.type, p.semantic});
            }
        }
        for (const Member& m : inputs) {
            const auto n = ParseNumeric(m.type);
            // This also stops structures nested in structures, and parameters that ReadFunction
            // left without a type.
            if (!n || n->matrix) return Error("vertex input of type '" + m.type + "'");
            if (m.semantic.empty()) return Error("vertex input without a semantic");
            SignatureParameter p;
            // Trailing digits are the index: "TEXCOORD12" becomes the name "TEXCOORD" and index
            // 12. Without digits the index keeps its default.
            std::size_t digits = m.semantic.size();
            while (digits > 0 && std::isdigit(uint8_t(m.semantic[digits - 1]))) --digits;
            p.semanticName = m.semantic.substr(0, digits);
            if (digits < m.semantic.size()) {
                // Four digits at most keep std::stoul within range, so it cannot throw here.
                if (m.semantic.size() - digits > 4) return Error("semantic index of '" + m.semantic + "'");
                p.semanticIndex = uint32_t(std::stoul(m.semantic.substr(digits)));
            }
            // Compared after the digits are cut off, so "SV_VertexID0" matches as well. The
            // comparison is case-sensitive, and other names keep the default system value.
            if (p.semanticName == "SV_VertexID") p.systemValue = 6;
            if (p.semanticName == "SV_InstanceID") p.systemValue = 8;
            p.componentType = n->component;
            // Each input takes a whole register, even a scalar, so the register is simply the
            // input's position in the list.
            p.reg = uint32_t(out->size());
            // One bit per component from the lowest up: three columns give (1 << 3) - 1 = 7.
            p.mask = p.readWriteMask = uint8_t((1u << n->columns) - 1);
            out->push_back(std::move(p));
        }
        return true;
    }

    // Text of the last error, without the source name, which CompileShader puts in front.
    std::string message;

private:
    // Returns false so that a caller can report and fail in one statement. A later call replaces
    // the text, which lets an outer reader put a clearer message over that of Expect. Columns are
    // not tracked, so the column is fixed at 1.
    bool Error(const std::string& what)
    {
        message = "(" + std::to_string(m_line) + ",1): error X3000: " + what;
        return false;
    }

    // Splits the whole source before any parsing. Comments and white space vanish here, so the
    // readers need not expect them between tokens, and braces inside comments cannot upset
    // SkipBalanced.
    bool Tokenize()
    {
        const std::string& s = m_source;
        int line = 1;
        // Stays true until a token is stored on the line, so an indented '#' still counts as a
        // directive.
        bool lineStart = true;
        for (std::size_t i = 0; i < s.size();) {
            const char c = s[i];
            if (c == '\n') {
                ++line;
                lineStart = true;
                ++i;
            } else if (std::isspace(uint8_t(c))) {
                ++i;
            } else if (s.compare(i, 2, "//") == 0) {
                while (i < s.size() && s[i] != '\n') ++i;
            } else if (s.compare(i, 2, "/*") == 0) {
                const std::size_t end = s.find("*/", i + 2);
                if (end == std::string::npos) {
                    m_line = line;
                    return Error("unterminated comment");
                }
                // Line breaks inside the comment are counted, or each later token would carry too
                // low a line number.
                line += int(std::count(s.begin() + i, s.begin() + end, '\n'));
                i = end + 2;
            } else if (c == '#' && lineStart) {
                m_line = line;
                return Error("preprocessor directives are not read");
            } else {
                std::size_t j = i + 1;
                // Words, numbers and dotted forms such as "1.5" or "a.b" become one token. Any
                // other character stands alone, so "<=" is two tokens and a brace or bracket is
                // found by comparing whole tokens.
                if (std::isalnum(uint8_t(c)) || c == '_' || c == '.') {
                    while (j < s.size() && (std::isalnum(uint8_t(s[j])) || s[j] == '_' || s[j] == '.')) ++j;
                }
                m_tokens.push_back({s.substr(i, j - i), line});
                lineStart = false;
                i = j;
            }
        }
        return true;
    }

    // Past the last token this gives an empty string, so callers can compare without a bounds
    // check. Loops that wait for a closing token must treat the empty text as the end.
    const std::string& Peek() const
    {
        static const std::string end;
        return m_pos < m_tokens.size() ? m_tokens[m_pos].text : end;
    }
    // Moves m_line to the token taken, which is how Error knows the line to report. At the end of
    // the input the line of the last token stays.
    std::string Take()
    {
        if (m_pos >= m_tokens.size()) return {};
        m_line = m_tokens[m_pos].line;
        return m_tokens[m_pos++].text;
    }
    // The token is used up even when it does not match. That does no harm, because a mismatch ends
    // the whole read.
    bool Expect(const char* t)
    {
        if (Take() != t) return Error(std::string("'") + t + "' expected");
        return true;
    }
    bool Name(std::string* out)
    {
        *out = Take();
        return IsIdent(*out) || Error("a name expected");
    }

    // ": register(<letter><n>)"
    bool ReadRegister(char letter, Resource* r)
    {
        // A binding is optional. Without one the register stays -1 and Assign chooses it.
        if (Peek() != ":") return true;
        Take();
        if (Take() != "register" || !Expect("(")) return Error("only a register binding is read here");
        const std::string reg = Take();
        // The letter and one to three digits, so std::stoi sees 999 at most. Whether the register
        // exists is decided later in Assign, which knows the limit for each kind.
        if (reg.size() < 2 || reg.size() > 4 || reg[0] != letter ||
            !std::all_of(reg.begin() + 1, reg.end(), [](char c) { return std::isdigit(uint8_t(c)); }))
            return Error("register '" + reg + "'");
        r->reg = std::stoi(reg.substr(1));
        return Expect(")");
    }

    bool ReadResource(std::vector<Resource>& list, char letter, bool typed)
    {
        Take();
        // The element type is optional and is checked but not kept; Place describes each texture
        // with the same values.
        if (typed && Peek() == "<") {
            Take();
            if (!ParseNumeric(Take()) || !Expect(">")) return Error("texture element type");
        }
        Resource r;
        if (!Name(&r.name)) return false;
        // Taken straight after the name, so that a register conflict found later in Assign points
        // at this declaration.
        r.line = m_line;
        if (!ReadRegister(letter, &r) || !Expect(";")) return false;
        list.push_back(std::move(r));
        return true;
    }

    // Members placed as the language packs them: none straddles a 16-byte
    // row; matrices and arrays start a row, array elements take whole rows.
    bool ReadBlock()
    {
        Take();
        ShaderSourceBlock b;
        if (!Name(&b.decl.name)) return false;
        b.decl.line = m_line;
        b.reflected.name = b.decl.name;
        if (!ReadRegister('b', &b.decl) || !Expect("{")) return false;
        // The byte just after the last member, left unrounded so that a small member can still
        // fill the rest of a row.
        uint32_t offset = 0;
        while (Peek() != "}") {
            if (Peek().empty()) return Error("'}' expected");
            bool rowMajor = false;
            // Both words are consumed but only row_major changes the layout, since column order is
            // what a matrix gets without either.
            if (Peek() == "row_major" || Peek() == "column_major") rowMajor = Take() == "row_major";
            const std::string type = Take();
            const auto n = ParseNumeric(type);
            if (!n) return Error("block member of type '" + type + "'");
            // One type can declare several names, as in "float a, b;", and each may have its own
            // array size.
            for (;;) {
                ReflectedVariable v;
                if (!Name(&v.name)) return false;
                uint32_t count = 1;
                bool array = false;
                if (Peek() == "[") {
                    Take();
                    const std::string size = Take();
                    // The order of these tests matters: length and digits are checked before
                    // std::stoul runs, so it can neither throw nor exceed 9999. Zero is refused
                    // because the size computed below uses count - 1.
                    if (size.empty() || size.size() > 4 ||
                        !std::all_of(size.begin(), size.end(), [](char c) { return std::isdigit(uint8_t(c)); }) ||
                        (count = uint32_t(std::stoul(size))) == 0 || !Expect("]"))
                        return Error("array size '" + size + "'");
                    array = true;
                }
                // Rows of 16 bytes that one element covers. With the next two values, a
                // column-major float3x4 needs 4 registers with 12 bytes used in the last, so 3 *
                // 16 + 12 = 60 bytes; as row_major it needs 3 full ones, 48 bytes.
                const uint32_t registers = !n->matrix ? 1 : rowMajor ? n->rows : n->columns;
                const uint32_t lastRow = 4 * (!n->matrix ? n->columns : rowMajor ? n->columns : n->rows);
                const uint32_t element = (registers - 1) * 16 + lastRow;
                // A float2 at offset 12 would end at 20 and so moves to 16, while a float at 12
                // ends exactly at 16 and stays.
                if (n->matrix || array || offset % 16 + element > 16) offset = (offset + 15) / 16 * 16;
                v.startOffset = offset;
                // The last element is not padded: "float a[3]" takes 2 * 16 + 4 = 36 bytes, and a
                // float after it starts at 36.
                v.size = (count - 1) * registers * 16 + element;
                v.flags = 2; // used
                offset += v.size;
                // Tested after each name, so the offset cannot pile up over a long block before it
                // is caught.
                if (offset > kMaxConstantBufferBytes) return Error("block '" + b.decl.name + "' too large");
                b.reflected.variables.push_back(std::move(v));
                if (Peek() != ",") break;
                Take();
            }
            // Replaces the plain "';' expected", since an initialiser or a packing rule after a
            // member ends up here.
            if (!Expect(";")) return Error("only plain members are read in a block");
        }
        Take();
        // The block is a whole number of rows, so 36 bytes of members give a size of 48.
        b.reflected.size = (offset + 15) / 16 * 16;
        m_blocks.push_back(std::move(b));
        return true;
    }

    bool ReadStruct()
    {
        Take();
        std::string name;
        if (!Name(&name) || !Expect("{")) return false;
        std::vector<Member> members;
        while (Peek() != "}") {
            Member m;
            std::string field;
            m.type = Take();
            // At the end of the input Take gives an empty type, which is no name, so a structure
            // that is not closed ends the loop here. A type that is a name but not numeric is
            // accepted and matters only if Signature uses the structure.
            if (!IsIdent(m.type) || !Name(&field)) return Error("structure member");
            if (Peek() == ":") {
                Take();
                if (!Name(&m.semantic)) return false;
            }
            if (!Expect(";")) return false;
            members.push_back(std::move(m));
        }
        Take();
        // A later structure of the same name replaces the earlier one.
        m_structs[name] = std::move(members);
        return Expect(";");
    }

    // [attributes] type name ( parameters ) [: semantic] { body } or ;
    bool ReadFunction()
    {
        // Attributes stand before the return type, may be several, and are dropped unread.
        while (Peek() == "[") {
            if (!SkipBalanced("[", "]")) return false;
        }
        Function f;
        const std::string type = Take();
        if (!IsIdent(type) || !IsIdent(Peek())) return Error("cannot read the declaration '" + type + "'");
        f.name = Take();
        // A global variable gets this far, because "float4 tint;" starts like a function, and is
        // refused for want of the bracket.
        if (!Expect("(")) return Error("cannot read the declaration '" + f.name + "'");
        while (Peek() != ")") {
            std::vector<Token> words;
            int depth = 0;
            // Collects one parameter up to its comma or the closing bracket. The depth keeps a
            // comma inside angle brackets from splitting a parameter in two.
            while (!(depth == 0 && (Peek() == "," || Peek() == ")"))) {
                if (Peek().empty()) return Error("')' expected");
                if (Peek() == "<") ++depth;
                if (Peek() == ">") --depth;
                words.push_back(m_tokens[m_pos]);
                Take();
            }
            if (Peek() == ",") Take();
            Param p;
            p.line = words.empty() ? m_line : words.front().line;
            std::size_t k = 0;
            while (k < words.size() && (words[k].text == "in" || words[k].text == "uniform")) ++k;
            // "float4 p : POSITION" is four words and "VSIn v" is two; both are read. "inout
            // Stream s" is three, so the type set from its first word is cleared again.
            if (k + 2 <= words.size() && IsIdent(words[k].text) && IsIdent(words[k + 1].text)) {
                p.type = words[k].text;
                p.name = words[k + 1].text;
                if (k + 4 == words.size() && words[k + 2].text == ":") p.semantic = words[k + 3].text;
                else if (k + 2 != words.size()) p.type.clear();
            }
            f.params.push_back(std::move(p)); // an unread form stays typeless
        }
        Take();
        // The semantic of the return value must be a name but is not kept.
        if (Peek() == ":") {
            Take();
            std::string semantic;
            if (!Name(&semantic)) return false;
        }
        if (Peek() == ";") {
            Take();
        } else if (!SkipBalanced("{", "}")) {
            return false;
        }
        m_functions.push_back(std::move(f));
        return true;
    }

    // Skips from the opening token to its partner and counts nested pairs on the way. Used for
    // attributes and function bodies, whose content is not looked at.
    bool SkipBalanced(const char* open, const char* close)
    {
        if (!Expect(open)) return false;
        for (int depth = 1; depth > 0;) {
            const std::string t = Take();
            if (t.empty()) return Error(std::string("'") + close + "' expected");
            if (t == open) ++depth;
            if (t == close) --depth;
        }
        return true;
    }

    // Fixed registers first, then the lowest free ones in declaration order.
    bool Assign(const std::vector<Resource*>& list, uint32_t limit, char letter)
    {
        // Fixed registers have to be marked in a first pass. Otherwise a resource without one
        // could be given a number that a later declaration claims.
        std::vector<bool> used(limit, false);
        for (Resource* r : list) {
            if (r->reg < 0) continue;
            m_line = r->line;
            // The limit is tested before the register is used as an index. Two declarations fixed
            // to the same register are refused as well.
            if (uint32_t(r->reg) >= limit || used[r->reg])
                return Error(std::string("register ") + letter + std::to_string(r->reg) + " of '" + r->name + "'");
            used[r->reg] = true;
        }
        for (Resource* r : list) {
            if (r->reg >= 0) continue;
            // With t0 and t2 fixed, the next two textures get t1 and t3. Each declared resource
            // takes a register whether or not a function uses it, because bodies are not read.
            const auto free = std::find(used.begin(), used.end(), false);
            m_line = r->line;
            if (free == used.end()) return Error(std::string("no register ") + letter + " left for '" + r->name + "'");
            *free = true;
            r->reg = int(free - used.begin());
        }
        return true;
    }

    // A reference, not a copy; CompileShader keeps the string alive while the reader works.
    const std::string& m_source;
    std::vector<Token> m_tokens;
    // Index of the next token. It moves forward only.
    std::size_t m_pos = 0;
    int m_line = 1;
    std::vector<ShaderSourceBlock> m_blocks;
    std::vector<Resource> m_textures;
    std::vector<Resource> m_samplers;
    std::map<std::string, std::vector<Member>> m_structs;
    std::vector<Function> m_functions;
};

} // namespace

// A null bytecode pointer or an unknown target gives kInvalidArg; a source that cannot be read or
// lacks the entry gives kFail. The bytecode is cleared at the start and filled only at the end, so
// it is empty after a failure. The errors pointer may be null.
HResult CompileShader(const std::string& source, const std::string& sourceName, const std::string& entry,
                      const std::string& target, std::vector<uint8_t>* bytecode, std::string* errors)
{
    if (bytecode) bytecode->clear();
    if (errors) errors->clear();
    struct Target {
        const char* name;
        uint32_t program;
    };
    static const Target kTargets[] = {
        {"vs_4_0", kProgramVertex}, {"vs_4_1", kProgramVertex},   {"vs_5_0", kProgramVertex},
        {"ps_4_0", kProgramPixel},  {"ps_4_1", kProgramPixel},    {"ps_5_0", kProgramPixel},
        {"gs_4_0", kProgramGeometry}, {"gs_4_1", kProgramGeometry}, {"gs_5_0", kProgramGeometry},
    };
    const auto known = std::find_if(std::begin(kTargets), std::end(kTargets),
                                    [&](const Target& t) { return target == t.name; });
    if (!bytecode || known == std::end(kTargets)) {
        if (errors) *errors = sourceName + ": error X3501: invalid target '" + target + "'";
        return kInvalidArg;
    }
    DeclarationReader reader(source);
    ShaderReflection r;
    r.programType = known->program;
    // The fixed positions hold because the target matched an entry of the table: "vs_4_1" gives
    // major 4 and minor 1.
    r.majorVersion = uint8_t(target[3] - '0');
    r.minorVersion = uint8_t(target[5] - '0');
    if (!reader.Read() || !reader.Place(&r)) {
        if (errors) *errors = sourceName + reader.message;
        return kFail;
    }
    const Function* function = entry.empty() ? nullptr : reader.FindFunction(entry);
    if (!function) {
        if (errors) *errors = sourceName + "(0,0): error X3501: '" + entry + "': entrypoint not found";
        return kFail;
    }
    // Only vertex shaders get their inputs described. For the other stages the list stays empty,
    // and the signature chunk is still written with a count of zero.
    if (r.programType == kProgramVertex && !reader.Signature(*function, &r.inputs)) {
        if (errors) *errors = sourceName + reader.message;
        return kFail;
    }

    // Layout of this chunk: the target and the entry, each ended by a zero byte, then the hash
    // with its lowest byte first. For "vs_5_0" and "main" that is 7 + 5 + 8 = 20 bytes.
    std::vector<uint8_t> own(target.begin(), target.end());
    own.push_back(0);
    own.insert(own.end(), entry.begin(), entry.end());
    own.push_back(0);
    // Covers the whole text. A change inside a function body leaves the other two chunks as they
    // were and shows only in this value.
    const uint64_t h = HashFnv1a64(source);
    for (int i = 0; i < 8; ++i) own.push_back(static_cast<uint8_t>(h >> (8 * i)));
    *bytecode = WriteShaderContainer({{FourCC("RDEF"), WriteResourceChunk(r, "source declarations")},
                                      {FourCC("ISGN"), WriteSignatureChunk(r.inputs)},
                                      {FourCC("PELS"), std::move(own)}});
    return kOk;
}

} // namespace pel::gfx
