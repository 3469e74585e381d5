/*
 * Adds bookmarks to a finished PDF by appending an incremental update after its last byte.
 * PdfReader takes the offset after the last startxref and walks each classic xref section through
 * /Prev into one object-number-to-offset map, keeping the newest trailer. Lexer parses single
 * objects at those offsets into PdfObject trees. AppendPdfOutline reads the catalogue and page
 * tree through the reader, then appends outline objects numbered from the old /Size, a rewritten
 * catalogue, a new xref section and a trailer chained back to the previous section. All checks run
 * before the first byte is appended, so a failure returns nothing partial.
 */
#include "export/PdfOutline.h"

#include <charconv>
#include <cstdio>
#include <map>
#include <optional>
#include <set>

namespace marovel {
namespace {

// Just enough of the PDF object syntax to read the trailer, the catalogue and the page tree, and
// to write the catalogue back with two more keys. Strings, names and numbers keep their source text.
struct PdfObject {
    // Atom keeps any scalar as its raw source text (number, name with slash, string with its
    // delimiters, keyword), Ref uses number and generation, Array uses items and Dict uses dict.
    enum class Kind { Atom, Ref, Array, Dict };
    Kind kind = Kind::Atom;
    std::string atom;
    int number = 0;
    int generation = 0;
    std::vector<PdfObject> items;
    std::vector<std::pair<std::string, PdfObject>> dict; // source order kept

    // Linear search that returns the first value under the key or null; a key written twice yields
    // its first occurrence.
    const PdfObject* find(std::string_view key) const
    {
        for (const auto& [k, v] : dict)
            if (k == key)
                return &v;
        return nullptr;
    }
};

// The defaulted ordering compares number, then generation, which lets ObjectRef key the std::set
// of visited page tree nodes.
struct ObjectRef {
    int number = 0;
    int generation = 0;
    auto operator<=>(const ObjectRef&) const = default;
};

bool isSpace(char c)
{
    // PDF whitespace, including NUL and form feed.
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

bool isDelimiter(char c)
{
    // Characters that end a regular token; '%' also starts a comment.
    return c == '(' || c == ')' || c == '<' || c == '>' || c == '[' || c == ']' || c == '{' || c == '}' || c == '/' ||
           c == '%';
}

// Accepts only text that is entirely a base-10 integer with an optional leading minus, so "", "12
// " and "1.5" all give nullopt.
std::optional<long long> integerOf(std::string_view text)
{
    long long value = 0;
    const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

class Lexer {
public:
    // The lexer reads a view it does not own: the text must outlive it, while every PdfObject it
    // returns holds its own copies.
    Lexer(std::string_view text, size_t pos) : s_(text), pos_(pos) {}

    size_t pos() const { return pos_; }

    // Loops so that any run of whitespace and % comments is passed in one call; a comment ends at
    // CR or LF.
    void skipSpace()
    {
        while (pos_ < s_.size()) {
            if (isSpace(s_[pos_])) {
                ++pos_;
            } else if (s_[pos_] == '%') {
                while (pos_ < s_.size() && s_[pos_] != '\n' && s_[pos_] != '\r')
                    ++pos_;
            } else {
                break;
            }
        }
    }

    // A regular token (number, keyword) or a name with its slash; empty at a delimiter or the end.
    std::string_view token()
    {
        skipSpace();
        const size_t start = pos_;
        if (pos_ < s_.size() && s_[pos_] == '/')
            ++pos_;
        while (pos_ < s_.size() && !isSpace(s_[pos_]) && !isDelimiter(s_[pos_]))
            ++pos_;
        return s_.substr(start, pos_ - start);
    }

    // Parses one object at the current position. It gives nullopt at the end of text, at a closing
    // delimiter, or beyond 64 levels of arrays and dictionaries, the limit that bounds the
    // recursion.
    std::optional<PdfObject> object(int depth = 0)
    {
        if (depth > 64)
            return std::nullopt;
        skipSpace();
        if (pos_ >= s_.size())
            return std::nullopt;
        const size_t start = pos_;
        // Must come before the single '<' case, which would otherwise read a dictionary as a hex
        // string.
        if (s_.substr(pos_, 2) == "<<")
            return dictionary(depth);
        switch (s_[pos_]) {
        case '[':
            return array(depth);
        case '(':
            return literalString();
        case '<': {
            // A hex string is kept as raw text up to the first '>'.
            const size_t end = s_.find('>', pos_);
            if (end == std::string_view::npos)
                return std::nullopt;
            pos_ = end + 1;
            return atom(start);
        }
        case ')':
        case '>':
        case ']':
        case '{':
        case '}':
            return std::nullopt;
        default:
            break;
        }
        const std::string_view first = token();
        if (first.empty())
            return std::nullopt;
        // "n g R" is one reference; anything else leaves the lexer after the first token.
        if (const auto number = integerOf(first)) {
            // Example: in "12 0 R" the tokens 0 and R follow, giving Ref 12/0. In "[1 2 3]" the
            // token after 2 is 3, not R, so pos_ goes back to just after 1 and the atom "1" is
            // returned.
            const size_t after = pos_;
            const auto generation = integerOf(token());
            if (generation && token() == "R") {
                PdfObject ref;
                ref.kind = PdfObject::Kind::Ref;
                ref.number = static_cast<int>(*number);
                ref.generation = static_cast<int>(*generation);
                return ref;
            }
            pos_ = after;
        }
        return atom(start);
    }

private:
    PdfObject atom(size_t start) const
    {
        PdfObject o;
        o.atom = std::string(s_.substr(start, pos_ - start));
        return o;
    }

    std::optional<PdfObject> literalString()
    {
        // Counts balanced parentheses; a backslash skips the byte after it, so an escaped
        // parenthesis neither opens nor closes. A string still open at the end of text fails.
        const size_t start = pos_++;
        int nesting = 1;
        while (pos_ < s_.size() && nesting > 0) {
            const char c = s_[pos_++];
            if (c == '\\')
                ++pos_;
            else if (c == '(')
                ++nesting;
            else if (c == ')')
                --nesting;
        }
        if (nesting > 0)
            return std::nullopt;
        return atom(start);
    }

    // Collects items until ']'; reaching the end of text or a failed item fails the whole array.
    std::optional<PdfObject> array(int depth)
    {
        ++pos_;
        PdfObject o;
        o.kind = PdfObject::Kind::Array;
        for (;;) {
            skipSpace();
            if (pos_ >= s_.size())
                return std::nullopt;
            if (s_[pos_] == ']') {
                ++pos_;
                return o;
            }
            auto item = object(depth + 1);
            if (!item)
                return std::nullopt;
            o.items.push_back(std::move(*item));
        }
    }

    // Each key must be a name and keeps its slash, for example "/Type". A key that is not a name,
    // or the end of text before ">>", fails the whole dictionary.
    std::optional<PdfObject> dictionary(int depth)
    {
        pos_ += 2;
        PdfObject o;
        o.kind = PdfObject::Kind::Dict;
        for (;;) {
            skipSpace();
            if (s_.substr(pos_, 2) == ">>") {
                pos_ += 2;
                return o;
            }
            if (pos_ >= s_.size() || s_[pos_] != '/')
                return std::nullopt;
            std::string key(token());
            auto value = object(depth + 1);
            if (!value)
                return std::nullopt;
            o.dict.emplace_back(std::move(key), std::move(*value));
        }
    }

    std::string_view s_;
    size_t pos_;
};

// Writes objects in a fixed layout: atoms verbatim, refs as "n g R", array items separated by one
// space, and dictionary keys one per line in stored order. Source whitespace and comments are not
// reproduced.
std::string serialise(const PdfObject& o)
{
    switch (o.kind) {
    case PdfObject::Kind::Atom:
        return o.atom;
    case PdfObject::Kind::Ref:
        return std::to_string(o.number) + " " + std::to_string(o.generation) + " R";
    case PdfObject::Kind::Array: {
        std::string s = "[";
        for (size_t i = 0; i < o.items.size(); ++i)
            s += (i ? " " : "") + serialise(o.items[i]);
        return s + "]";
    }
    case PdfObject::Kind::Dict: {
        std::string s = "<<";
        for (const auto& [key, value] : o.dict)
            s += "\n" + key + " " + serialise(value);
        return s + "\n>>";
    }
    }
    return {};
}

// Generation is always 0 here.
PdfObject refObject(int number)
{
    PdfObject o;
    o.kind = PdfObject::Kind::Ref;
    o.number = number;
    return o;
}

PdfObject atomObject(std::string text)
{
    PdfObject o;
    o.atom = std::move(text);
    return o;
}

// Replaces an existing key in place, keeping its position; otherwise appends the key at the end.
void setKey(PdfObject& dict, std::string_view key, PdfObject value)
{
    for (auto& [k, v] : dict.dict)
        if (k == key) {
            v = std::move(value);
            return;
        }
    dict.dict.emplace_back(std::string(key), std::move(value));
}

// The cross-reference of a PDF written with classic xref tables, following /Prev chains.
class PdfReader {
public:
    explicit PdfReader(std::string_view pdf) : pdf_(pdf) {}

    // The first trailer read, from the newest section, is the one kept. An offset visited twice or
    // one outside the file fails, so a /Prev loop cannot run forever. A /Prev that is not an
    // integer ends the chain.
    bool open()
    {
        // The last startxref is taken because incremental updates append later ones; 9 is the
        // length of "startxref".
        const size_t mark = pdf_.rfind("startxref");
        if (mark == std::string_view::npos)
            return false;
        Lexer lex(pdf_, mark + 9);
        const auto start = integerOf(lex.token());
        if (!start || *start < 0 || static_cast<size_t>(*start) >= pdf_.size())
            return false;
        lastXref_ = *start;
        std::set<long long> seen;
        for (long long at = *start; at >= 0;) {
            if (!seen.insert(at).second || static_cast<size_t>(at) >= pdf_.size())
                return false;
            auto trailer = readSection(static_cast<size_t>(at));
            if (!trailer)
                return false;
            const PdfObject* prev = trailer->find("/Prev");
            const auto prevAt = prev ? integerOf(prev->atom) : std::nullopt;
            if (!trailer_)
                trailer_ = std::move(*trailer);
            at = prevAt.value_or(-1);
        }
        return true;
    }

    // Valid only after open returned true.
    const PdfObject& trailer() const { return *trailer_; }
    long long lastXref() const { return lastXref_; }

    // Looks the reference up in the merged offsets and checks the "n g obj" header at that offset
    // before parsing the body. A generation mismatch, a freed entry or a header that does not
    // match gives nullopt.
    std::optional<PdfObject> object(const PdfObject& ref) const
    {
        if (ref.kind != PdfObject::Kind::Ref)
            return std::nullopt;
        const auto it = offsets_.find(ref.number);
        if (it == offsets_.end() || it->second.generation != ref.generation)
            return std::nullopt;
        Lexer lex(pdf_, it->second.offset);
        if (integerOf(lex.token()) != ref.number || integerOf(lex.token()) != ref.generation || lex.token() != "obj")
            return std::nullopt;
        return lex.object();
    }

    // The leaf pages under the page tree node, in document order.
    bool collectPages(const PdfObject& node, std::vector<ObjectRef>& pages, std::set<ObjectRef>& seen,
                      int depth = 0) const
    {
        // A node reached twice fails the whole walk, as does nesting deeper than 32. Any node
        // whose /Type is not /Pages, including one without /Type, counts as a leaf page.
        if (depth > 32 || !seen.insert({node.number, node.generation}).second)
            return false;
        const auto dict = object(node);
        if (!dict || dict->kind != PdfObject::Kind::Dict)
            return false;
        const PdfObject* type = dict->find("/Type");
        if (type && type->atom == "/Pages") {
            const PdfObject* kids = dict->find("/Kids");
            if (!kids || kids->kind != PdfObject::Kind::Array)
                return false;
            for (const PdfObject& kid : kids->items)
                if (!collectPages(kid, pages, seen, depth + 1))
                    return false;
            return true;
        }
        pages.push_back({node.number, node.generation});
        return true;
    }

private:
    struct Entry {
        size_t offset;
        int generation;
    };

    // Parses one classic section: subsections of "first count" headers, each followed by count
    // entries of offset, generation and n or f, until the trailer keyword, whose dictionary is
    // returned. A count above the limit fails.
    std::optional<PdfObject> readSection(size_t at)
    {
        Lexer lex(pdf_, at);
        if (lex.token() != "xref")
            return std::nullopt; // an xref stream: not written by our PDF writer
        for (;;) {
            const std::string_view word = lex.token();
            if (word == "trailer")
                return lex.object();
            const auto first = integerOf(word);
            const auto count = integerOf(lex.token());
            if (!first || !count || *first < 0 || *count < 0 || *count > 10'000'000)
                return std::nullopt;
            for (long long i = 0; i < *count; ++i) {
                const auto offset = integerOf(lex.token());
                const auto generation = integerOf(lex.token());
                const std::string_view type = lex.token();
                if (!offset || !generation || (type != "n" && type != "f"))
                    return std::nullopt;
                // Newer sections come first and win.
                if (type == "n" && *offset >= 0 && static_cast<size_t>(*offset) < pdf_.size())
                    offsets_.try_emplace(static_cast<int>(*first + i),
                                         Entry{static_cast<size_t>(*offset), static_cast<int>(*generation)});
                else
                    offsets_.try_emplace(static_cast<int>(*first + i), Entry{pdf_.size(), -1});
            }
        }
    }

    std::string_view pdf_;
    std::map<int, Entry> offsets_;
    std::optional<PdfObject> trailer_;
    // Offset named by the final startxref; it becomes /Prev of the appended trailer.
    long long lastXref_ = 0;
};

// Four uppercase hex digits of the low 16 bits; for example, 0x3042 gives "3042".
void appendUtf16(std::string& out, unsigned unit)
{
    char hex[5];
    std::snprintf(hex, sizeof hex, "%04X", unit & 0xFFFF);
    out += hex;
}

// A classic xref entry is exactly 20 bytes: a ten-digit offset, a space, a five-digit generation,
// a space, 'n' and CR LF. The 24-byte buffer holds those plus the terminator.
std::string xrefEntry(size_t offset, int generation)
{
    char line[24];
    std::snprintf(line, sizeof line, "%010llu %05d n\r\n", static_cast<unsigned long long>(offset), generation);
    return line;
}

} // namespace

// Decodes UTF-8 by hand: the lead byte sets the number of continuation bytes and its payload bits.
// Example: "é" is C3 A9. C3 >> 5 is 6, so extra is 1, and code is 0x03 << 6 | 0x29 = 0xE9, written
// as "00E9".
std::string PdfTextString(std::string_view utf8)
{
    std::string out = "<FEFF";
    for (size_t i = 0; i < utf8.size();) {
        const auto c = static_cast<unsigned char>(utf8[i]);
        const int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        unsigned code = extra == 0 ? c : extra == 1 ? (c & 0x1F) : extra == 2 ? (c & 0x0F) : (c & 0x07);
        // For ASCII the +1 makes the test true. For longer sequences every continuation byte must
        // lie inside the string, or the lead byte is replaced.
        bool valid = extra >= 0 && i + static_cast<size_t>(extra) < utf8.size() + (extra == 0 ? 1 : 0);
        for (int k = 1; valid && k <= extra; ++k) {
            const auto next = static_cast<unsigned char>(utf8[i + static_cast<size_t>(k)]);
            valid = (next & 0xC0) == 0x80;
            code = (code << 6) | (next & 0x3F);
        }
        if (!valid || code > 0x10FFFF) {
            code = 0xFFFD; // a stray byte stands for itself as one replacement character
            i += 1;
        } else {
            i += static_cast<size_t>(extra) + 1;
        }
        // Code points above U+FFFF become a surrogate pair. For example, U+1F600 minus 0x10000 is
        // 0xF600, giving D83D and DE00.
        if (code >= 0x10000) {
            code -= 0x10000;
            appendUtf16(out, 0xD800 + (code >> 10));
            appendUtf16(out, 0xDC00 + (code & 0x3FF));
        } else {
            appendUtf16(out, code);
        }
    }
    return out + ">";
}

Result<std::string> AppendPdfOutline(std::string_view pdf, const std::vector<OutlineEntry>& entries)
{
    // Every failure yields the same error and message.
    const auto failed = [] { return fail(ErrorCode::Other, std::string(PdfOutlineError)); };
    PdfReader reader(pdf);
    if (!reader.open())
        return failed();
    const PdfObject& trailer = reader.trailer();
    const PdfObject* rootRef = trailer.find("/Root");
    const PdfObject* sizeAtom = trailer.find("/Size");
    const auto size = sizeAtom ? integerOf(sizeAtom->atom) : std::nullopt;
    // Refused: a trailer without /Root, a /Size that is not a positive integer, or an /Encrypt
    // entry.
    if (!rootRef || !size || *size <= 0 || trailer.find("/Encrypt"))
        return failed();
    auto catalogue = reader.object(*rootRef);
    if (!catalogue || catalogue->kind != PdfObject::Kind::Dict)
        return failed();
    const PdfObject* pagesRef = catalogue->find("/Pages");
    std::vector<ObjectRef> pages;
    std::set<ObjectRef> seen;
    if (!pagesRef || !reader.collectPages(*pagesRef, pages, seen))
        return failed();
    // Every page index is checked before anything is written.
    for (const OutlineEntry& e : entries)
        if (e.page < 0 || static_cast<size_t>(e.page) >= pages.size())
            return failed();
    // With no entries the document comes back unchanged, but only after it has been shown to be
    // readable.
    if (entries.empty())
        return std::string(pdf);

    // New objects are numbered from the old /Size upwards. With /Size 40 and three entries, the
    // outline root is 40, the items are 41 to 43 and the new /Size is 44.
    const int outlines = static_cast<int>(*size);
    const int firstItem = outlines + 1;
    const int count = static_cast<int>(entries.size());
    std::string out(pdf);
    // Cannot be empty once open succeeded; the newline makes the first "n 0 obj" start its own
    // line.
    if (out.back() != '\n')
        out += '\n';
    // Offsets are pushed in object-number order, which the single contiguous xref subsection
    // written below relies on.
    std::vector<size_t> offsets; // outline root, then the items
    const auto addObject = [&](int number, const std::string& body) {
        offsets.push_back(out.size());
        out += std::to_string(number) + " 0 obj\n" + body + "\nendobj\n";
    };
    addObject(outlines, "<<\n/Type /Outlines\n/First " + std::to_string(firstItem) + " 0 R\n/Last " +
                            std::to_string(firstItem + count - 1) + " 0 R\n/Count " + std::to_string(count) + "\n>>");
    for (int i = 0; i < count; ++i) {
        const OutlineEntry& e = entries[static_cast<size_t>(i)];
        const ObjectRef page = pages[static_cast<size_t>(e.page)];
        // Items are linked to their neighbours through /Prev and /Next, point to the root through
        // /Parent, and show their page fitted to the window.
        std::string body = "<<\n/Title " + PdfTextString(e.title) + "\n/Parent " + std::to_string(outlines) + " 0 R";
        if (i > 0)
            body += "\n/Prev " + std::to_string(firstItem + i - 1) + " 0 R";
        if (i + 1 < count)
            body += "\n/Next " + std::to_string(firstItem + i + 1) + " 0 R";
        body += "\n/Dest [" + std::to_string(page.number) + " " + std::to_string(page.generation) + " R /Fit]\n>>";
        addObject(firstItem + i, body);
    }
    // The catalogue keeps all its other keys and is written under its own number and generation,
    // so the new xref entry supersedes the old one.
    setKey(*catalogue, "/Outlines", refObject(outlines));
    setKey(*catalogue, "/PageMode", atomObject("/UseOutlines"));
    const size_t catalogueOffset = out.size();
    out += std::to_string(rootRef->number) + " " + std::to_string(rootRef->generation) + " obj\n" +
           serialise(*catalogue) + "\nendobj\n";

    // The new section has three subsections: the object 0 free-list head, the catalogue alone, and
    // the outline objects as one contiguous run.
    const size_t xref = out.size();
    out += "xref\n0 1\n0000000000 65535 f\r\n";
    out += std::to_string(rootRef->number) + " 1\n" + xrefEntry(catalogueOffset, rootRef->generation);
    out += std::to_string(outlines) + " " + std::to_string(count + 1) + "\n";
    for (const size_t offset : offsets)
        out += xrefEntry(offset, 0);
    // The copy keeps the newest trailer's other keys. The old /Prev and /XRefStm are removed, and
    // setKey then appends a /Prev pointing at the section that was last before this update.
    PdfObject newTrailer = trailer;
    std::erase_if(newTrailer.dict, [](const auto& kv) { return kv.first == "/Prev" || kv.first == "/XRefStm"; });
    setKey(newTrailer, "/Size", atomObject(std::to_string(outlines + count + 1)));
    setKey(newTrailer, "/Prev", atomObject(std::to_string(reader.lastXref())));
    // startxref names the section just written, so readers start from the update.
    out += "trailer\n" + serialise(newTrailer) + "\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
    return out;
}

} // namespace marovel
