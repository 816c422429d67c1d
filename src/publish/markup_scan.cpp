// SPDX-License-Identifier: GPL-3.0-or-later
#include "markup_scan.h"

#include <algorithm>
#include <cstring>

namespace pkp {

namespace {

// Walks the bytes of a page once and collects the links, pictures, other src values and anchor
// names from its start tags. Scanner goes from one "<" to the next, passes over comments,
// declarations, closing tags and the bodies of scripts and styles, and lets tag read the
// attributes one by one. Its methods share the position and the line count, so a step that may
// cross a line end has to go through advanceTo.
bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f';
}

bool isLetter(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? char(c + ('a' - 'A')) : c;
}

// `name` must be in lower case, because only the page's side is folded.
bool nameIs(const char* begin, const char* end, const char* name)
{
    const std::size_t size = std::strlen(name);
    if (std::size_t(end - begin) != size)
        return false;
    for (std::size_t i = 0; i < size; ++i) {
        if (lower(begin[i]) != name[i])
            return false;
    }
    return true;
}

// Walks one page, keeping the line of the position it stands on.
class Scanner {
public:
    Scanner(const QByteArray& page, std::vector<MarkupRef>& refs)
        : p_(page.constData()), end_(page.constData() + page.size()), refs_(refs)
    {
    }

    void run()
    {
        while (p_ < end_) {
            const char* open = static_cast<const char*>(std::memchr(p_, '<', end_ - p_));
            if (!open) {
                return;
            }
            // A "<" followed by anything but "!", "/", "?" or a letter is plain text, and the
            // search goes on right behind it.
            advanceTo(open + 1);
            if (p_ < end_ && *p_ == '!')
                skipDeclaration();
            else if (p_ < end_ && (*p_ == '/' || *p_ == '?'))
                skipPast(">");
            else if (p_ < end_ && isLetter(*p_))
                tag();
        }
    }

private:
    void advanceTo(const char* to)
    {
        // Counts the line ends left behind, so `to` must not lie before p_. CR LF counts as one
        // line.
        line_ += int(std::count(p_, to, '\n'));
        p_ = to;
    }

    // Moves past the next `text`, or to the end.
    void skipPast(const char* text)
    {
        const std::size_t size = std::strlen(text);
        const char* found = std::search(p_, end_, text, text + size);
        advanceTo(found == end_ ? end_ : found + size);
    }

    void skipDeclaration()
    {
        if (end_ - p_ >= 3 && p_[1] == '-' && p_[2] == '-') {
            advanceTo(p_ + 3);
            skipPast("-->");
        } else {
            skipPast(">");
        }
    }

    // Past the closing tag of a <script> or <style>, whose body is no markup.
    void skipRawBody(const char* closing)
    {
        // `closing` is in lower case and lacks the ">", which stays behind as plain text for run
        // to pass over.
        const std::size_t size = std::strlen(closing);
        const char* at = std::search(p_, end_, closing, closing + size,
                                     [](char a, char b) { return lower(a) == b; });
        advanceTo(at == end_ ? end_ : at + size);
    }

    void skipBlanks()
    {
        const char* at = p_;
        while (at < end_ && isBlank(*at))
            ++at;
        advanceTo(at);
    }

    void tag()
    {
        const char* nameBegin = p_;
        while (p_ < end_ && !isBlank(*p_) && *p_ != '>' && *p_ != '/')
            ++p_;
        const char* nameEnd = p_;
        const bool isA = nameIs(nameBegin, nameEnd, "a");
        const bool isImg = nameIs(nameBegin, nameEnd, "img");
        const bool linkTag =
            isA || nameIs(nameBegin, nameEnd, "area") || nameIs(nameBegin, nameEnd, "link");
        // The list may already hold references of earlier tags; those from this index on belong to
        // this one.
        const std::size_t first = refs_.size();
        constexpr std::size_t kNone = std::size_t(-1);
        // An index and not a pointer, since adding a reference may move the others in memory.
        std::size_t bare = kNone; // the unquoted value that bare words may follow
        bool hasAlt = false;
        while (true) {
            skipBlanks();
            if (p_ >= end_)
                break;
            if (*p_ == '>') {
                ++p_;
                break;
            }
            if (*p_ == '/') {
                ++p_;
                continue;
            }
            // Taken at the name, as the value may stand on a later line.
            const int attrLine = line_;
            const char* attrBegin = p_;
            while (p_ < end_ && !isBlank(*p_) && *p_ != '>' && *p_ != '=' && *p_ != '/')
                ++p_;
            // Without this step the loop would stand still at the "=" for good.
            if (p_ == attrBegin)
                ++p_; // a stray "=": no name of its own
            const char* attrEnd = p_;
            skipBlanks();
            if (p_ >= end_ || *p_ != '=') {
                // Bare words behind an unquoted link or picture are kept as its lost rest: href=my
                // page one.htm gives the value "my" and the cut-off "page one.htm", with one space
                // between words however many the page has.
                if (bare != kNone) {
                    QByteArray& cutOff = refs_[bare].cutOff;
                    if (!cutOff.isEmpty())
                        cutOff += ' ';
                    cutOff.append(attrBegin, attrEnd - attrBegin);
                }
                continue;
            }
            ++p_;
            skipBlanks();
            bool quoted = false;
            const char* valueBegin = p_;
            const char* valueEnd = p_;
            if (p_ < end_ && (*p_ == '"' || *p_ == '\'')) {
                quoted = true;
                // A quote that is never closed makes the value run to the end of the page, and the
                // tag ends there too.
                const char* close =
                    static_cast<const char*>(std::memchr(p_ + 1, *p_, end_ - p_ - 1));
                valueBegin = p_ + 1;
                valueEnd = close ? close : end_;
                advanceTo(close ? close + 1 : end_);
            } else {
                // A slash ends a name but not a bare value, so a path such as a/b.htm stays whole.
                while (p_ < end_ && !isBlank(*p_) && *p_ != '>')
                    ++p_;
                valueEnd = p_;
            }
            // An attribute with a value of its own ends the run of bare words, whether or not it
            // is collected.
            bare = kNone;
            MarkupRef::Kind kind;
            if (linkTag && nameIs(attrBegin, attrEnd, "href"))
                kind = MarkupRef::Link;
            else if (nameIs(attrBegin, attrEnd, "src"))
                kind = isImg ? MarkupRef::Picture : MarkupRef::Source;
            else if ((isA && nameIs(attrBegin, attrEnd, "name")) ||
                     nameIs(attrBegin, attrEnd, "id"))
                kind = MarkupRef::Anchor;
            else {
                // An empty alt value counts as well.
                if (isImg && nameIs(attrBegin, attrEnd, "alt"))
                    hasAlt = true;
                continue;
            }
            MarkupRef& ref = refs_.emplace_back();
            ref.kind = kind;
            ref.quoted = quoted;
            ref.line = attrLine;
            ref.value = QByteArray(valueBegin, valueEnd - valueBegin);
            if (!quoted && (kind == MarkupRef::Link || kind == MarkupRef::Picture))
                bare = refs_.size() - 1;
        }
        // Done after the whole tag is read, because alt may come behind the src it belongs to.
        if (hasAlt) {
            for (std::size_t i = first; i < refs_.size(); ++i)
                refs_[i].hasAlt = true;
        }
        // Comes after the attributes, so the src of a script is collected before its body is
        // skipped.
        if (nameIs(nameBegin, nameEnd, "script"))
            skipRawBody("</script");
        else if (nameIs(nameBegin, nameEnd, "style"))
            skipRawBody("</style");
    }

    const char* p_;
    const char* end_;
    int line_ = 1;
    std::vector<MarkupRef>& refs_;
};

} // namespace

// Adds to `refs` without clearing it, and counts lines from 1 for each page.
void scanMarkup(const QByteArray& page, std::vector<MarkupRef>& refs)
{
    Scanner(page, refs).run();
}

} // namespace pkp
