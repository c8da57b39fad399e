/*
 * Reads avrdude's configuration text with a small lexer and a recursive-descent parser.
 * Lexer::Next hands out one token at a time and counts lines, so each token knows where it began.
 * Parser keeps the next unread token in m_token and walks top-level settings and blocks. Any token
 * the grammar does not allow is thrown as an exception and caught in Parse, which turns its line
 * into the error text and returns the entries gathered so far. Only programmer blocks feed Keep;
 * part blocks and nested blocks are read and dropped, and LoadAvrdudeConf adds the size cap and
 * the file's path.
 */
#include "AvrdudeConfParser.h"

#include <cctype>
#include <fstream>
#include <map>
#include <optional>

namespace {

// Debian's avrdude.conf is about 0.5 MiB.
constexpr std::size_t kMaxConfBytes = 8 * 1024 * 1024;
// Depth 0 is the top block, so nested depths 1 through 8 pass and a ninth level throws; this also
// bounds Block's recursion on a file that nests without end.
constexpr std::size_t kMaxNesting = 8;

// Bad marks a character or a string the grammar cannot use; no rule accepts it, so it always ends
// the reading at its line.
enum class TokenKind { Word, String, Equals, Comma, Semicolon, End, Bad };

// line is where the token starts; text holds a word's characters or a string's unescaped contents,
// and stays empty for punctuation, End and Bad.
struct Token {
    TokenKind kind;
    std::string text;
    int line;
};

// Views the text without owning it, so the text must outlive the lexer; ParseAvrdudeConf keeps its
// argument alive for the whole Parse call.
class Lexer {
public:
    explicit Lexer(std::string_view text) : m_text(text) {}

    Token Next() {
        SkipBlanksAndComments();
        // Past the end every call returns End again, so the parser can look at the end as often as
        // it needs.
        if (m_at >= m_text.size()) return {TokenKind::End, "", m_line};
        const char c = m_text[m_at];
        if (c == '=') return Single(TokenKind::Equals);
        if (c == ',') return Single(TokenKind::Comma);
        if (c == ';') return Single(TokenKind::Semicolon);
        if (c == '"') return String();
        // A word takes the longest run of word characters, so `PM_TPI|PM_ISP` is one word while
        // `PM_TPI | PM_ISP` is three.
        if (IsWordCharacter(c)) {
            const std::size_t start = m_at;
            while (m_at < m_text.size() && IsWordCharacter(m_text[m_at])) ++m_at;
            return {TokenKind::Word, std::string(m_text.substr(start, m_at - start)), m_line};
        }
        // Bad leaves m_at on the character, so another call would return Bad again; the parser
        // stops at the first one.
        return {TokenKind::Bad, "", m_line};
    }

private:
    // '|' and '~' count as word characters, so mode expressions stay words instead of being
    // refused as stray characters.
    static bool IsWordCharacter(char c) {
        return std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '.' || c == '-' ||
               c == '+' || c == '|' || c == '~';
    }
    // A comment runs to the end of its line; the newline itself is left for the next pass, so the
    // line count still rises.
    void SkipBlanksAndComments() {
        while (m_at < m_text.size()) {
            const char c = m_text[m_at];
            if (c == '\n') {
                ++m_line;
                ++m_at;
            } else if (c == ' ' || c == '\t' || c == '\r' || c == '\f' || c == '\v') {
                ++m_at;
            } else if (c == '#') {
                while (m_at < m_text.size() && m_text[m_at] != '\n') ++m_at;
            } else {
                return;
            }
        }
    }
    // Consumes the one punctuation character the token stands for.
    Token Single(TokenKind kind) {
        ++m_at;
        return {kind, "", m_line};
    }
    // A backslash takes the following character as it is, so `\"` yields a quote and `\n` yields
    // the letter n; a backslash as the last byte is kept and the string then ends unterminated.
    // The token carries the opening quote's line.
    Token String() {
        const int line = m_line;
        std::string value;
        for (++m_at; m_at < m_text.size(); ++m_at) {
            const char c = m_text[m_at];
            if (c == '"') {
                ++m_at;
                return {TokenKind::String, value, line};
            }
            if (c == '\n') return {TokenKind::Bad, "", line};  // strings stay on one line
            if (c == '\\' && m_at + 1 < m_text.size())
                value += m_text[++m_at];
            else
                value += c;
        }
        // The text ended before the closing quote.
        return {TokenKind::Bad, "", line};
    }

    std::string_view m_text;
    std::size_t m_at = 0;
    int m_line = 1;
};

// Accepts 0x or 0X with one to four hex digits, so the value stays within 0 to 0xFFFF; a longer
// word or one with a non-hex digit gives nothing. Example: "0x1f" gives 1*16 + 15 = 31.
std::optional<int> HexNumber(const std::string& word) {
    if (word.size() < 3 || word.size() > 6 || word[0] != '0' || (word[1] != 'x' && word[1] != 'X'))
        return std::nullopt;
    int value = 0;
    for (std::size_t i = 2; i < word.size(); ++i) {
        const char c = word[i];
        if (!std::isxdigit(static_cast<unsigned char>(c))) return std::nullopt;
        value =
            value * 16 +
            (std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : std::tolower(c) - 'a' + 10);
    }
    return value;
}

class Parser {
public:
    // Loads the first token, so from here on m_token always holds the next unread token.
    explicit Parser(std::string_view text) : m_lexer(text) { Advance(); }

    AvrdudeConf Parse() {
        AvrdudeConf conf;
        try {
            // Each pass reads one top-level statement: a setting or a keyword's block.
            while (m_token.kind != TokenKind::End) {
                const Token keyword = Expect(TokenKind::Word);
                // `keyword = ...;` is a setting; its values are read only to move past them.
                if (m_token.kind == TokenKind::Equals) {
                    Values();  // a top-level setting such as default_programmer
                    continue;
                }
                // Other keywords, such as part, are parsed the same way but feed no entry.
                const bool programmer = keyword.text == "programmer";
                AvrdudeProgrammer entry;
                // The parent must be a programmer read earlier in the text, since m_byId only
                // knows entries already kept; a part's parent is read but not looked up.
                if (m_token.kind == TokenKind::Word && m_token.text == "parent") {
                    Advance();
                    const Token parent = Expect(TokenKind::String);
                    if (programmer) entry = Inherited(conf, parent);
                } else if (m_token.kind == TokenKind::String) {
                    Advance();  // `part "name"` and the like
                }
                // An inherited entry keeps its parent's settings but not its ids, so the child
                // answers only to the ids its own block gives.
                entry.ids.clear();
                Block(programmer ? &entry : nullptr, 0);
                // A programmer block without any id is dropped. When an id repeats, m_byId points
                // at the latest entry, so a later parent lookup inherits from that one.
                if (programmer && !entry.ids.empty()) {
                    for (const std::string& id : entry.ids) m_byId[id] = conf.programmers.size();
                    conf.programmers.push_back(std::move(entry));
                }
            }
        } catch (const Token& at) {
            conf.error = "avrdude.conf, line " + std::to_string(at.line) + ": not understood";
        }
        return conf;
    }

private:
    void Advance() { m_token = m_lexer.Next(); }
    // On a mismatch the offending token itself is thrown, carrying its line to Parse.
    Token Expect(TokenKind kind) {
        if (m_token.kind != kind) throw m_token;
        Token token = m_token;
        Advance();
        return token;
    }

    // Returns a copy of the parent, so the Keep calls that follow change only the child.
    AvrdudeProgrammer Inherited(const AvrdudeConf& conf, const Token& parent) const {
        const auto found = m_byId.find(parent.text);
        if (found == m_byId.end()) throw parent;  // avrdude refuses an unknown parent too
        return conf.programmers[found->second];
    }

    // Statements up to the block's closing ';': `key = values;`, or a nested block such as
    // `memory "flash" ... ;`.
    void Block(AvrdudeProgrammer* entry, std::size_t depth) {
        // Checked before reading, so the ninth nested level fails at the token that would open it.
        if (depth > kMaxNesting) throw m_token;
        // A Bad or End token here fails the Expect below, so a block that is never closed ends the
        // reading instead of looping.
        while (m_token.kind != TokenKind::Semicolon) {
            const Token key = Expect(TokenKind::Word);
            if (m_token.kind == TokenKind::Equals) {
                const std::vector<Token> values = Values();
                // Keys of nested blocks never reach Keep, because nested blocks are given a null
                // entry.
                if (entry) Keep(*entry, key.text, values);
            } else {
                // The optional name of a nested block, as in `memory "flash"`, is skipped before
                // its body.
                if (m_token.kind == TokenKind::String) Advance();
                Block(nullptr, depth + 1);
            }
        }
        Advance();
    }

    // "= value [, value]... ;" where a value is a string or words ("PM_TPI | PM_ISP").
    std::vector<Token> Values() {
        Expect(TokenKind::Equals);
        std::vector<Token> values;
        for (;;) {
            // An empty list, as in `key = ;`, is refused here.
            if (m_token.kind != TokenKind::Word && m_token.kind != TokenKind::String) throw m_token;
            Token value = m_token;
            Advance();
            // Adjacent words join with one space, so `PM_TPI | PM_ISP` becomes the single value
            // "PM_TPI | PM_ISP"; a string never joins with what follows it.
            while (value.kind == TokenKind::Word && m_token.kind == TokenKind::Word) {
                value.text += " " + m_token.text;
                Advance();
            }
            values.push_back(std::move(value));
            if (m_token.kind == TokenKind::Semicolon) break;
            Expect(TokenKind::Comma);
        }
        // Consumes the ';'. The loop pushes before it can break, so the result is never empty.
        Advance();
        return values;
    }

    // Relies on Values returning at least one value, which front() reads for the single-valued
    // keys.
    static void Keep(AvrdudeProgrammer& entry, const std::string& key,
                     const std::vector<Token>& values) {
        // Empty strings are not taken as ids; several ids in one statement all stay.
        if (key == "id") {
            for (const Token& value : values)
                if (value.kind == TokenKind::String && !value.text.empty())
                    entry.ids.push_back(value.text);
        } else if (key == "desc") {
            entry.desc = values.front().text;
        } else if (key == "prog_modes") {
            entry.progModes = values.front().text;
        } else if (key == "connection_type") {
            entry.connectionType = values.front().text;
        } else if (key == "usbvid") {
            // A vid that is not a 0x number of up to four digits leaves -1, meaning none given.
            entry.usbVid = HexNumber(values.front().text).value_or(-1);
        } else if (key == "usbpid") {
            // A usbpid statement replaces the pids held before, inherited ones included; values
            // that are not hex numbers are skipped.
            entry.usbPids.clear();
            for (const Token& value : values)
                if (const std::optional<int> pid = HexNumber(value.text))
                    entry.usbPids.push_back(*pid);
        }
    }

    Lexer m_lexer;
    // A placeholder until the constructor's Advance loads the first real token.
    Token m_token{TokenKind::End, "", 0};
    // Maps each id kept so far to its index in conf.programmers, for parent lookups.
    std::map<std::string, std::size_t> m_byId;
};

}  // namespace

AvrdudeConf ParseAvrdudeConf(std::string_view text) { return Parser(text).Parse(); }

AvrdudeConf LoadAvrdudeConf(const std::string& root) {
    const std::string path = root + "/etc/avrdude.conf";
    std::ifstream file(path, std::ios::binary);
    if (!file) return {{}, path + " cannot be read"};
    // Asks for one byte past the cap, so a file larger than the cap is told apart from one exactly
    // at it.
    std::string text(kMaxConfBytes + 1, '\0');
    file.read(text.data(), std::streamsize(text.size()));
    // gcount is the number of bytes actually read; a shorter file shrinks the buffer to its own
    // size.
    text.resize(std::size_t(file.gcount()));
    if (text.size() > kMaxConfBytes)
        return {{}, path + " is larger than any avrdude configuration"};
    AvrdudeConf conf = ParseAvrdudeConf(text);
    if (!conf.error.empty()) conf.error = root + "/etc/" + conf.error;
    return conf;
}
