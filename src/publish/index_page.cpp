#include "index_page.h"

#include "color_schemes.h"

#include <algorithm>

namespace pkp {

namespace {

enum class Wrapper { None, Center, Right };

Wrapper wrapperFor(int editLinkPosition)
{
    switch (editLinkPosition) {
    case 1:
        return Wrapper::Center;
    case 3:
        return Wrapper::Right;
    default:
        return Wrapper::None;
    }
}

constexpr QStringView kRule = u"<hr width=\"100%\" ></h1>";
constexpr QStringView kLinkOpen = u"<p><a href=\"";
constexpr QStringView kLinkMiddle = u"\">";
constexpr QStringView kLinkClose = u"</a></p>";
constexpr QStringView kLineEnd = u"\r\n";

// The index is rewritten at every commit and holds a line per page, so it is put together
// in two passes over the same layout: one that counts, one that copies into place.
class Writer {
public:
    explicit Writer(char16_t* out) : out_(out) {}

    void put(QStringView text)
    {
        if (out_)
            out_ = std::copy(text.utf16(), text.utf16() + text.size(), out_);
        size_ += text.size();
    }
    void line(QStringView text)
    {
        put(text);
        put(kLineEnd);
    }
    void link(QStringView target, QStringView caption)
    {
        put(kLinkOpen);
        put(target);
        put(kLinkMiddle);
        put(caption);
        line(kLinkClose);
    }
    qsizetype size() const { return size_; }

private:
    char16_t* out_;
    qsizetype size_ = 0;
};

void layOut(Writer& w, const MainPageState& state, QStringView bodyTag)
{
    const Wrapper wrapper = wrapperFor(state.editLinkPosition);
    w.line(u"<html>");
    w.line(u"<head>");
    w.line(u"<title>");
    w.line(state.mainTitle);
    w.line(u"</title>");
    w.line(u"</head>");
    w.line(bodyTag);
    w.line(u"<h1 align=center><font SIZE=+3>");
    w.line(state.mainTitle);
    w.line(u"</font></h1>");
    w.line(kRule);
    if (wrapper == Wrapper::Center)
        w.line(u"<center>");
    else if (wrapper == Wrapper::Right)
        w.line(u"<div align=right>");
    w.line(u"<font size=+2>");
    w.line(u"<b>");
    for (const PageRow& page : state.pages)
        w.link(page.fileName, page.title);
    w.line(u"</b>");
    w.line(u"</font>");
    if (wrapper == Wrapper::Center)
        w.line(u"</center>");
    else if (wrapper == Wrapper::Right)
        w.line(u"</div>");
    w.line(u"</body>");
    w.line(kRule);
    w.line(u"<font size=+2>");
    w.link(state.backUrl, state.backName);
    w.line(u"</font>");
    w.line(u"</html>");
}

} // namespace

QString indexPageText(const MainPageState& state)
{
    const QString bodyTag = bodyTagForColor(state.color);
    Writer counter(nullptr);
    layOut(counter, state, bodyTag);
    QString out(counter.size(), Qt::Uninitialized);
    Writer writer(reinterpret_cast<char16_t*>(out.data()));
    layOut(writer, state, bodyTag);
    return out;
}

Result<void> writeIndexPage(const QString& folder, const MainPageState& state)
{
    return writeCp932File(folder + QStringLiteral("index.htm"), indexPageText(state));
}

} // namespace pkp
