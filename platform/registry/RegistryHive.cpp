/*
 * Holds a tree of keys and values and converts it to and from the text of a hive file. parse()
 * clears the tree, joins folded lines, checks the header and then walks the lines: a bracketed
 * line selects or creates the current key, and a value line goes into that key through setValue().
 * serialize() runs the other way, with writeKey() recursing from the root. Lookups, insertions and
 * removals share registryNamesEqual(), so they agree on which names are the same. A failed parse()
 * leaves the tree empty, so check its result before saving the hive again.
 */
#include "platform/registry/RegistryHive.h"

#include "platform/registry/RegistryConstants.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

namespace {

const char kHeader[] = "Windows Registry Editor Version 5.00";
const char kHeader4[] = "REGEDIT4";

// Covers ASCII and the Latin-1 letters whose capitals sit 32 below: é (0xE9) becomes É (0xC9).
// 0xF7 is the division sign and would turn into the multiplication sign; 0xFF is left out because
// 0xDF is ß, not its capital. Other characters compare exactly, so Greek or Cyrillic names that
// differ in case are different names.
char16_t foldCase(char16_t c)
{
    if (c >= u'a' && c <= u'z')
        return char16_t(c - 32);
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7)
        return char16_t(c - 32);
    return c;
}

std::string trim(const std::string &s)
{
    size_t b = 0, e = s.size();
    while (b < e && (s[b] == ' ' || s[b] == '\t' || s[b] == '\r'))
        ++b;
    while (e > b && (s[e - 1] == ' ' || s[e - 1] == '\t' || s[e - 1] == '\r'))
        --e;
    return s.substr(b, e - b);
}

// A quoted string starting at text[at] == '"'; at ends after the closing quote.
bool readQuoted(const std::string &text, size_t &at, std::string &out)
{
    if (at >= text.size() || text[at] != '"')
        return false;
    ++at;
    out.clear();
    while (at < text.size()) {
        const char c = text[at++];
        if (c == '"')
            return true;
        // The two escapes that quote() produces are the only ones accepted. Another escape, or a
        // backslash as the last character, makes the string malformed.
        if (c == '\\') {
            if (at >= text.size())
                return false;
            const char e = text[at++];
            if (e != '\\' && e != '"')
                return false;
            out.push_back(e);
        } else {
            out.push_back(c);
        }
    }
    return false;
}

std::string quote(const std::string &s)
{
    std::string out = "\"";
    for (char c : s) {
        if (c == '\\' || c == '"')
            out.push_back('\\');
        out.push_back(c);
    }
    out.push_back('"');
    return out;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Wants exactly two digits per byte: "01, ff" gives 01 and FF, while "1" and "1g" fail. Empty text
// is a valid empty value, and a trailing comma passes because the loop ends when nothing follows
// it.
bool parseHexBytes(const std::string &text, std::vector<BYTE> &out)
{
    out.clear();
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i >= text.size())
            break;
        if (i + 1 >= text.size())
            return false;
        const int hi = hexDigit(text[i]), lo = hexDigit(text[i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        out.push_back(BYTE(hi * 16 + lo));
        i += 2;
        while (i < text.size() && (text[i] == ' ' || text[i] == '\t'))
            ++i;
        if (i < text.size()) {
            if (text[i] != ',')
                return false;
            ++i;
        }
    }
    return true;
}

// Little-endian UTF-16 with a terminating zero: "Hi" becomes 48 00 69 00 00 00.
std::vector<BYTE> stringBytes(const std::u16string &s)
{
    std::vector<BYTE> out;
    out.reserve((s.size() + 1) * 2);
    for (char16_t c : s) {
        out.push_back(BYTE(c & 0xFF));
        out.push_back(BYTE(c >> 8));
    }
    out.push_back(0);
    out.push_back(0);
    return out;
}

// The text of a REG_SZ when it can be written as a quoted string.
bool plainString(const std::vector<BYTE> &data, std::u16string &out)
{
    // Reading a quoted string back adds a terminator, so data with an odd length or no terminator
    // would change on the way. Such data is refused here and goes out as hex.
    if (data.size() < 2 || data.size() % 2 != 0)
        return false;
    out.clear();
    for (size_t i = 0; i + 1 < data.size(); i += 2) {
        const char16_t c = char16_t(data[i] | (data[i + 1] << 8));
        const bool last = i + 2 == data.size();
        // The last unit has to be the terminator, so 00 00 alone is the empty string. An earlier
        // zero, a line break or a surrogate makes the value fall back to hex, which keeps its
        // bytes exactly.
        if (last)
            return c == 0;
        if (c == 0 || c == u'\n' || c == u'\r' || (c >= 0xD800 && c < 0xE000))
            return false;
        out.push_back(c);
    }
    return false;
}

// Writes a key before its subkeys. The section line appears even for a key without values, so
// empty keys survive a round trip.
void writeKey(std::ostringstream &out, const RegistryKey &key, const std::string &path)
{
    if (!path.empty()) {
        out << "[" << path << "]\n";
        for (const RegistryValue &v : key.values) {
            out << (v.name.empty() ? std::string("@") : quote(u16ToUtf8(v.name))) << "=";
            std::u16string text;
            // The readable forms are used only when they can reproduce the data. A REG_DWORD of
            // three bytes, for instance, falls through to hex(4): and keeps both its type and its
            // bytes.
            if (v.type == REG_SZ && plainString(v.data, text)) {
                out << quote(u16ToUtf8(text));
            } else if (v.type == REG_DWORD && v.data.size() == 4) {
                char buf[16];
                // Assembled byte by byte, so the host's byte order does not matter: 91 00 01 00 is
                // written as dword:00010091.
                const uint32_t d = uint32_t(v.data[0]) | uint32_t(v.data[1]) << 8 | uint32_t(v.data[2]) << 16
                    | uint32_t(v.data[3]) << 24;
                std::snprintf(buf, sizeof buf, "dword:%08x", d);
                out << buf;
            } else {
                char buf[16];
                if (v.type == REG_BINARY)
                    out << "hex:";
                else {
                    std::snprintf(buf, sizeof buf, "hex(%x):", unsigned(v.type));
                    out << buf;
                }
                for (size_t i = 0; i < v.data.size(); ++i) {
                    std::snprintf(buf, sizeof buf, i ? ",%02x" : "%02x", v.data[i]);
                    out << buf;
                }
            }
            out << "\n";
        }
        out << "\n";
    }
    for (const auto &child : key.subkeys)
        writeKey(out, *child, path + "\\" + u16ToUtf8(child->name));
}

} // namespace

bool registryNamesEqual(const std::u16string &a, const std::u16string &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (foldCase(a[i]) != foldCase(b[i]))
            return false;
    return true;
}

std::vector<std::u16string> splitRegistryPath(const std::u16string &path)
{
    std::vector<std::u16string> parts;
    std::u16string part;
    for (char16_t c : path) {
        if (c == u'\\') {
            if (!part.empty())
                parts.push_back(part);
            part.clear();
        } else {
            part.push_back(c);
        }
    }
    if (!part.empty())
        parts.push_back(part);
    return parts;
}

// Returns a pointer that the parent still owns, or null when no subkey has that name.
RegistryKey *RegistryKey::child(const std::u16string &childName) const
{
    for (const auto &k : subkeys)
        if (registryNamesEqual(k->name, childName))
            return k.get();
    return nullptr;
}

// A new key takes the caller's spelling, an existing one keeps its own. The keys are held by
// unique_ptr, so the returned pointer survives the adding of siblings and dies when the key or one
// of its ancestors is removed.
RegistryKey *RegistryKey::ensureChild(const std::u16string &childName)
{
    if (RegistryKey *k = child(childName))
        return k;
    subkeys.push_back(std::make_unique<RegistryKey>());
    subkeys.back()->name = childName;
    return subkeys.back().get();
}

// Takes the whole subtree with it, whether or not it has subkeys; a caller that must refuse
// non-empty keys has to check first.
bool RegistryKey::removeChild(const std::u16string &childName)
{
    for (auto it = subkeys.begin(); it != subkeys.end(); ++it)
        if (registryNamesEqual((*it)->name, childName)) {
            subkeys.erase(it);
            return true;
        }
    return false;
}

// The result points into the values vector, so adding or removing a value can invalidate it.
const RegistryValue *RegistryKey::value(const std::u16string &valueName) const
{
    for (const RegistryValue &v : values)
        if (registryNamesEqual(v.name, valueName))
            return &v;
    return nullptr;
}

// Keeps names unique within a key. A replaced value stays in its place with its old spelling, and
// when a file repeats a name the later line wins.
void RegistryKey::setValue(RegistryValue v)
{
    for (RegistryValue &existing : values)
        if (registryNamesEqual(existing.name, v.name)) {
            existing.type = v.type;
            existing.data = std::move(v.data);
            return;
        }
    values.push_back(std::move(v));
}

bool RegistryKey::removeValue(const std::u16string &valueName)
{
    for (auto it = values.begin(); it != values.end(); ++it)
        if (registryNamesEqual(it->name, valueName)) {
            values.erase(it);
            return true;
        }
    return false;
}

RegistryHive::RegistryHive(std::string rootName)
    : m_rootName(std::move(rootName))
{
}

// The path leaves out the root name, and an empty path gives the root itself. The walk is const,
// but the cast lets callers edit the key they get back.
RegistryKey *RegistryHive::find(const std::vector<std::u16string> &path) const
{
    const RegistryKey *key = &m_root;
    for (const auto &part : path) {
        key = key->child(part);
        if (!key)
            return nullptr;
    }
    return const_cast<RegistryKey *>(key);
}

bool RegistryHive::parse(const std::string &text)
{
    m_root = RegistryKey{};
    std::vector<std::string> lines;
    {
        std::string line;
        std::istringstream in(text);
        bool continued = false;
        while (std::getline(in, line)) {
            std::string t = trim(line);
            // Folding starts on a line that contains "=hex"; the pieces after it need only end in
            // a backslash themselves. "hex:01,ff,\" followed by "  00" becomes "hex:01,ff,00",
            // because trim() has taken the indent and pop_back() takes the backslash.
            const bool more = !t.empty() && t.back() == '\\' && t.find("=hex") != std::string::npos;
            if (continued)
                lines.back() += t;
            else
                lines.push_back(t);
            continued = more || (continued && !t.empty() && t.back() == '\\');
            if (continued)
                lines.back().pop_back();
        }
    }
    size_t i = 0;
    while (i < lines.size() && lines[i].empty())
        ++i;
    // A UTF-8 byte order mark would make the header comparison fail, so it goes first.
    if (i < lines.size() && lines[i].rfind("\xEF\xBB\xBF", 0) == 0)
        lines[i] = lines[i].substr(3);
    if (i >= lines.size() || (lines[i] != kHeader && lines[i] != kHeader4))
        return false;
    RegistryKey *current = nullptr;
    for (++i; i < lines.size(); ++i) {
        const std::string &line = lines[i];
        if (line.empty() || line[0] == ';')
            continue;
        if (line[0] == '[') {
            // Also guards the length arithmetic below: a lone "[" does not end in "]", so a line
            // that passes has at least two characters. The comma expression empties the tree and
            // yields false, so a refusal leaves no half-read hive.
            if (line.back() != ']')
                return (m_root = RegistryKey{}, false);
            const std::string path = line.substr(1, line.size() - 2);
            auto parts = splitRegistryPath(utf8ToU16(path));
            if (parts.empty() || !registryNamesEqual(parts[0], utf8ToU16(m_rootName)))
                return (m_root = RegistryKey{}, false);
            // Each section starts again from the root. "[HKEY_CURRENT_USER\A\B]" creates A and
            // then B where they are missing, and a repeated section adds to the key already there.
            current = &m_root;
            for (size_t p = 1; p < parts.size(); ++p)
                current = current->ensureChild(parts[p]);
            continue;
        }
        // A value needs a key below the root. One that comes before the first section, or directly
        // under the root's own section, refuses the whole file.
        if (!current || current == &m_root)
            return (m_root = RegistryKey{}, false);
        RegistryValue value;
        size_t at = 0;
        if (line[0] == '@') {
            at = 1;
        } else {
            std::string name;
            if (!readQuoted(line, at, name))
                return (m_root = RegistryKey{}, false);
            value.name = utf8ToU16(name);
        }
        while (at < line.size() && line[at] == ' ')
            ++at;
        if (at >= line.size() || line[at] != '=')
            return (m_root = RegistryKey{}, false);
        ++at;
        while (at < line.size() && line[at] == ' ')
            ++at;
        const std::string data = line.substr(at);
        if (!data.empty() && data[0] == '"') {
            size_t q = 0;
            std::string s;
            // After the closing quote only blanks may follow.
            if (!readQuoted(data, q, s) || trim(data.substr(q)) != "")
                return (m_root = RegistryKey{}, false);
            value.type = REG_SZ;
            value.data = stringBytes(utf8ToU16(s));
        } else if (data.rfind("dword:", 0) == 0) {
            const std::string digits = data.substr(6);
            // Eight digits fill 32 bits, so the loop below cannot overflow. Fewer are accepted:
            // dword:1 is 1.
            if (digits.empty() || digits.size() > 8)
                return (m_root = RegistryKey{}, false);
            uint32_t d = 0;
            for (char c : digits) {
                const int h = hexDigit(c);
                if (h < 0)
                    return (m_root = RegistryKey{}, false);
                d = d * 16 + uint32_t(h);
            }
            value.type = REG_DWORD;
            value.data = {BYTE(d), BYTE(d >> 8), BYTE(d >> 16), BYTE(d >> 24)};
        } else if (data.rfind("hex", 0) == 0) {
            size_t colon = data.find(':');
            if (colon == std::string::npos)
                return (m_root = RegistryKey{}, false);
            // What stands between "hex" and the colon: empty for "hex:", "(7)" for "hex(7):".
            const std::string kind = data.substr(3, colon - 3);
            if (kind.empty()) {
                value.type = REG_BINARY;
            } else {
                // At least one digit between the parentheses and at most eight, so the type fits
                // in 32 bits.
                if (kind.size() < 3 || kind.size() > 10 || kind.front() != '(' || kind.back() != ')')
                    return (m_root = RegistryKey{}, false);
                uint32_t t = 0;
                for (size_t k = 1; k + 1 < kind.size(); ++k) {
                    const int h = hexDigit(kind[k]);
                    if (h < 0)
                        return (m_root = RegistryKey{}, false);
                    t = t * 16 + uint32_t(h);
                }
                value.type = t;
            }
            if (!parseHexBytes(data.substr(colon + 1), value.data))
                return (m_root = RegistryKey{}, false);
        } else {
            return (m_root = RegistryKey{}, false);
        }
        current->setValue(std::move(value));
    }
    return true;
}

std::string RegistryHive::serialize() const
{
    std::ostringstream out;
    out << kHeader << "\n\n";
    // The root gets a section line even when the hive is empty, and parse() accepts that line.
    writeKey(out, m_root, m_rootName);
    return out.str();
}
