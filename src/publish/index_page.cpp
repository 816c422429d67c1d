// SPDX-License-Identifier: GPL-3.0-or-later
#include "index_page.h"

#include "color_schemes.h"
#include "cp932_writer.h"
#include "link_block.h"

#include <string_view>

namespace pkp {

namespace {

// Lays out index.htm as code page 932 bytes in one buffer and writes it to disk. buildIndexPage
// drives layOut through a Writer and reports where the link lines begin. The one-shot functions
// start from nothing, while IndexPageWriter keeps its last page and, on each call, first builds
// the frame without links; if that frame is as before it patches the kept page, else it builds the
// page anew.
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

constexpr std::string_view kRule = "<hr width=\"100%\" ></h1>";
constexpr std::string_view kLineEnd = "\r\n";

// Markup goes in as it stands, user texts through the code page: all into one buffer.
class Writer {
public:
    Writer(QByteArray& buffer, qsizetype expectedBytes) : out_(buffer, expectedBytes) {}

    // Narrow literals land here and must be 7-bit, as ascii may copy them unencoded; user texts
    // and Japanese take the overload below.
    void line(std::string_view markup)
    {
        out_.ascii(markup);
        out_.ascii(kLineEnd);
    }
    void line(QStringView text)
    {
        out_.text(text);
        out_.ascii(kLineEnd);
    }
    void link(QStringView target, QStringView caption) { writeLinkLine(out_, target, caption); }
    void bytes(const QByteArray& encoded) { out_.bytes(encoded); }
    // The link lines of the pages: the page holds them once.
    void links(const QByteArray& encoded)
    {
        // Taken before the lines go in, so it is the offset of their first byte, and is set even
        // when there are none.
        linksAt_ = out_.written();
        out_.bytes(encoded);
    }
    void finish() { out_.finish(); }
    qsizetype linksAt() const { return linksAt_; }

private:
    Cp932Writer out_;
    qsizetype linksAt_ = -1;
};

// Below the links, inside their alignment: the list of updates, then the date of the last.
void layOutExtras(Writer& w, const IndexExtras& extras)
{
    if (extras.whatsNew && !extras.events.empty()) {
        w.line(u"<h2>更新履歴</h2>");
        for (const IndexEvent& event : extras.events) {
            QString line = QStringLiteral("<p>") + event.date + u' ';
            if (event.fileName.isEmpty())
                line += event.title;
            else
                line += QStringLiteral("<a href=\"") + event.fileName + QStringLiteral("\">") +
                        event.title + QStringLiteral("</a>");
            w.line(QString(line + u' ' + event.what + QStringLiteral("</p>")));
        }
    }
    if (extras.lastUpdated && !extras.lastDate.isEmpty())
        w.line(
            QString(QStringLiteral("<p>最終更新日: ") + extras.lastDate + QStringLiteral("</p>")));
}

// Nothing but the link lines themselves depends on `links`, so a page laid out with none is a
// frame that can be compared with an earlier one.
void layOut(Writer& w, const MainPageState& fields, const QByteArray& links, const PageHead& head,
            const IndexExtras& extras)
{
    const Wrapper wrapper = wrapperFor(fields.editLinkPosition);
    w.line("<html>");
    w.line("<head>");
    if (head != PageHead{})
        w.bytes(headLineBytes(head));
    w.line("<title>");
    w.line(fields.mainTitle);
    w.line("</title>");
    w.line("</head>");
    w.line(bodyTagForColor(fields.color));
    w.line("<h1 align=center><font SIZE=+3>");
    w.line(fields.mainTitle);
    w.line("</font></h1>");
    w.line(kRule);
    if (wrapper == Wrapper::Center)
        w.line("<center>");
    else if (wrapper == Wrapper::Right)
        w.line("<div align=right>");
    w.line("<font size=+2>");
    w.line("<b>");
    w.links(links);
    w.line("</b>");
    w.line("</font>");
    if (extras.any())
        layOutExtras(w, extras);
    if (wrapper == Wrapper::Center)
        w.line("</center>");
    else if (wrapper == Wrapper::Right)
        w.line("</div>");
    w.line("</body>");
    w.line(kRule);
    w.line("<font size=+2>");
    w.link(fields.backUrl, fields.backName);
    w.line("</font>");
    w.line("</html>");
}

// The page with `links` at their place; the value is where they begin.
qsizetype buildIndexPage(QByteArray& buffer, const MainPageState& fields, const QByteArray& links,
                         const PageHead& head, const IndexExtras& extras)
{
    // Only a first guess at the size, as the writer grows when needed: no links and ten events ask
    // for 2624 bytes.
    Writer writer(buffer, links.size() + 1024 + 160 * qsizetype(extras.events.size()));
    layOut(writer, fields, links, head, extras);
    writer.finish();
    return writer.linksAt();
}

} // namespace

QByteArray indexPageBytes(const MainPageState& fields, std::span<const PageRow> pages,
                          const PageHead& head, const IndexExtras& extras)
{
    LinkBlock links;
    QByteArray bytes;
    buildIndexPage(bytes, fields, links.bytesFor(pages), head, extras);
    return bytes;
}

QByteArray indexPageBytes(const MainPageState& state)
{
    return indexPageBytes(state, state.pages);
}

Result<void> IndexPageWriter::write(const QString& folder, const MainPageState& fields,
                                    std::span<const PageRow> pages, const PageHead& head,
                                    const IndexExtras& extras)
{
    // Checked before any kept state is touched: after a failure here the lines and the page still
    // match each other, and no file is written.
    const QString encoderFailure = cp932EncoderError();
    if (!encoderFailure.isEmpty())
        return failure(encoderFailure);
    // The edit is measured against the lines of the last call, which are those in buffer_. Each
    // update must therefore reach buffer_ before the next one, by the patch or by the full build.
    const LinkBlock::Edit edit = links_.update(pages);
    // Most commits change a line or two: when all around the lines is as before, only the
    // changed lines are put into the page built last.
    const qsizetype frameLinksAt = buildIndexPage(spareFrame_, fields, QByteArray(), head, extras);
    // The offset is compared as well as the bytes, since the frame alone does not say where the
    // links belong. It is -1 before the first build, which forces the full one.
    if (linksAt_ >= 0 && frameLinksAt == linksAt_ && spareFrame_ == frame_) {
        // With the links at 300, an edit that puts 45 bytes for 40 at 80 replaces bytes 380 to 419
        // of the page.
        if (!edit.none())
            buffer_.replace(linksAt_ + edit.at, edit.removed, edit.inserted);
    } else {
        linksAt_ = buildIndexPage(buffer_, fields, links_.bytes(), head, extras);
        // The new frame becomes the one to compare with, and the old one's buffer takes the next
        // build.
        std::swap(frame_, spareFrame_);
    }
    return writeFileBytes(folder + QStringLiteral("index.htm"), buffer_);
}

Result<void> writeIndexPage(const QString& folder, const MainPageState& fields,
                            std::span<const PageRow> pages, const PageHead& head,
                            const IndexExtras& extras)
{
    IndexPageWriter writer;
    return writer.write(folder, fields, pages, head, extras);
}

Result<void> writeIndexPage(const QString& folder, const MainPageState& state)
{
    return writeIndexPage(folder, state, state.pages);
}

} // namespace pkp
