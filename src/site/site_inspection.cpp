// SPDX-License-Identifier: GPL-3.0-or-later
#include "site_inspection.h"

#include "folder_bounds.h"
#include "html_attributes.h"
#include "inspection_messages.h"
#include "markup_scan.h"
#include "picture_import.h"
#include "site_addresses.h"
#include "system_errors.h"
#include "text.h"

#include <QFile>
#include <QHash>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <iterator>
#include <memory>
#include <sys/stat.h>
#include <system_error>
#include <thread>
#include <unistd.h>

namespace pkp {

using namespace address;

namespace {

// Checks the links and pictures of a site's pages, and gathers findings and the outside addresses
// met. inspectSite settles the list of pages, and inspectAll splits it among Inspectors that run
// on threads and share one SiteView. Each resolves the references of its own pages and puts the
// names they define into the shared rows. A link to a "#name" in another page waits in `pending`
// until the threads have ended, since that page may belong to another part; inspectAll then
// settles it and merges the results. describeFinding turns a finding into text.
const QByteArray kTextStart("<!q_pkphtm s>");

// What every part of the check reads and none changes while the parts run.
struct SiteView {
    // Page names are joined to it as they stand, so it must end with "/".
    QString folder;
    QStringList pages;
    SiteFiles files;
    QHash<QString, int> pageIndex;
    // The names each page defines; each part fills only the rows of its own pages.
    std::vector<std::vector<QByteArray>> anchors;

    // `anchors` gets its full size here. Threads can then fill different rows without a lock,
    // because the outer vector does not grow or move.
    SiteView(const QString& folder_, const QStringList& pages_)
        : folder(folder_), pages(pages_), files(folder_), anchors(std::size_t(pages_.size()))
    {
        // A name listed twice is left with its later index.
        for (qsizetype i = 0; i < pages.size(); ++i)
            pageIndex.insert(pages[i], int(i));
    }
};

// A "#name" in another page, looked for once every page has been read.
struct PendingAnchor {
    // A finished MissingAnchor finding with the wanted name in `detail`, reported as it is if the
    // name is not there.
    SiteFinding place;
    QString page; // the page that should define it
};

// The check of a run of pages; parts over other runs go on beside it.
class Inspector {
public:
    // The run goes from `begin` up to but not including `end`, counted in site.pages.
    Inspector(SiteView& site, int begin, int end) : site_(site), begin_(begin), end_(end) {}

    void run()
    {
        for (int i = begin_; i < end_; ++i)
            inspectPage(i);
    }

    std::vector<SiteFinding> findings;
    std::vector<ExternalLink> outside; // each address once, in the order first met
    std::vector<PendingAnchor> pending;

private:
    // Where a written value leads, and the value as text, worked out once per spelling.
    struct Resolved {
        Target target;
        QString written;
    };

    void inspectPage(int index)
    {
        const QString& name = site_.pages[index];
        // A name from the project file is checked like a typed one: bare, or not read at all.
        if (name.isEmpty() || name.contains(u'/') || name.contains(u'\\') ||
            name.startsWith(u'.')) {
            findings.push_back(
                {name, 0, false, FindingKind::Unreadable, name, text(msg::kPageNameNotBare)});
            return;
        }
        const Result<QByteArray> bytes = readPageBytes(site_.folder + name);
        if (!bytes) {
            findings.push_back({name, 0, false, FindingKind::Unreadable, name, bytes.error()});
            return;
        }
        // refs_ is used again from page to page. The pointers in samePage_ lead into it, so that
        // list has to be emptied too before this page adds to it.
        refs_.clear();
        scanMarkup(*bytes, refs_);
        // The page text starts on the line after its marker; index.htm has none.
        const qsizetype marker = bytes->indexOf(kTextStart);
        textStart_ =
            marker < 0 ? 0 : int(std::count(bytes->cbegin(), bytes->cbegin() + marker, '\n')) + 1;
        page_ = index;
        const std::size_t first = findings.size();
        samePage_.clear();
        std::vector<QByteArray>& anchors = site_.anchors[std::size_t(index)];
        for (MarkupRef& ref : refs_) {
            // The value of an anchor is moved out to the shared row. The other values stay, as the
            // second pass below reads them again through samePage_.
            if (ref.kind == MarkupRef::Anchor)
                anchors.push_back(std::move(ref.value));
            else
                inspectRef(ref);
        }
        // A name may be defined below the link that leads to it.
        bool added = false;
        for (const MarkupRef* ref : samePage_) {
            const Resolved& r = resolved(ref->value);
            if (!definesAnchor(anchors, r.target.fragment)) {
                add(ref->line, FindingKind::MissingAnchor, r.written, r.target.fragment);
                added = true;
            }
        }
        // Names found missing in the second pass stand after the page's other findings, so the
        // stretch from `first` on is put in line order again. Findings on the same line keep their
        // order.
        if (added)
            std::stable_sort(
                findings.begin() + qsizetype(first), findings.end(),
                [](const SiteFinding& a, const SiteFinding& b) { return a.line < b.line; });
    }

    SiteFinding place(int line) const
    {
        SiteFinding at;
        at.file = site_.pages[page_];
        // Lines up to and including the marker's count from the top of the file, those after it
        // from the start of the text.
        at.inText = textStart_ > 0 && line > textStart_;
        at.line = at.inText ? line - textStart_ : line;
        return at;
    }

    void add(int line, FindingKind kind, const QString& target, const QString& detail = {})
    {
        SiteFinding at = place(line);
        at.kind = kind;
        at.target = target;
        at.detail = detail;
        findings.push_back(std::move(at));
    }

    const Resolved& resolved(const QByteArray& raw)
    {
        // Pages lie directly in the site folder, so a value leads to the same place whichever page
        // holds it, and one cache serves the whole run. Each Inspector has its own, which needs no
        // lock.
        auto found = cache_.constFind(raw);
        if (found == cache_.constEnd()) {
            QString written = decodeValue(raw);
            Target target = resolve(written, site_.files);
            found = cache_.insert(raw, {std::move(target), std::move(written)});
        }
        return *found;
    }

    void inspectRef(const MarkupRef& ref)
    {
        const Resolved& r = resolved(ref.value);
        const Target& target = r.target;
        if (ref.kind == MarkupRef::Picture) {
            inspectPicture(ref, r);
            return;
        }
        switch (target.where) {
        case Target::Skip:
            return;
        case Target::External: {
            // target.path holds the whole address, so two that differ only after "#" are kept
            // apart. The slot is an index, as `outside` may move when it grows.
            auto slot = outsideIndex_.constFind(target.path);
            if (slot == outsideIndex_.constEnd()) {
                slot = outsideIndex_.insert(target.path, int(outside.size()));
                outside.push_back({target.path, {}});
            }
            SiteFinding at = place(ref.line);
            at.target = target.path;
            outside[std::size_t(*slot)].places.push_back(std::move(at));
            return;
        }
        case Target::ComputerPath:
            add(ref.line, FindingKind::LinkComputerPath, r.written);
            return;
        case Target::Outside:
            add(ref.line, FindingKind::LinkOutside, r.written);
            return;
        case Target::CaseDiffers:
            // One finding is enough here: with the name spelt differently, the "#" part is not
            // checked.
            add(ref.line, FindingKind::LinkCase, r.written, target.actual);
            return;
        case Target::Absent:
            add(ref.line, FindingKind::MissingLink, r.written);
            return;
        case Target::Present:
            break;
        }
        if (target.fragment.isEmpty())
            return;
        // value() gives -1 for a page outside the list, which matches no page_. inspectPage looks
        // these up once it has gathered the names of the page.
        if (target.samePage || site_.pageIndex.value(target.path, -1) == page_) {
            samePage_.push_back(&ref);
            return;
        }
        // A file outside the list counts if it is named like a page. A "#" part on another kind of
        // file, such as "a.pdf#page=2", is left alone.
        if (site_.pageIndex.contains(target.path) || isPageName(target.path)) {
            SiteFinding at = place(ref.line);
            at.kind = FindingKind::MissingAnchor;
            at.target = r.written;
            at.detail = target.fragment;
            pending.push_back({std::move(at), target.path});
        }
    }

    void inspectPicture(const MarkupRef& ref, const Resolved& r)
    {
        const Target& target = r.target;
        const QString& value = r.written;
        // A missing alt text is reported on top of anything else; the tests after it stop at the
        // first that applies.
        if (!ref.hasAlt)
            add(ref.line, FindingKind::NoAlt, value);
        if (target.where == Target::ComputerPath) {
            add(ref.line, FindingKind::PictureComputerPath, value);
            return;
        }
        if (target.where == Target::Outside) {
            add(ref.line, FindingKind::PictureOutside, value);
            return;
        }
        // Outside addresses of pictures are not gathered in `outside`, as those of links are.
        if (target.where == Target::Skip || target.where == Target::External)
            return;
        // This comes before the test for a missing file. For my photo.gif written without quotes,
        // the value is "my" and the words cut off are "photo.gif"; the finding then names "my
        // photo.gif", with "my" as detail, rather than a missing "my".
        if (!ref.quoted && cutAtBlank(ref, value)) {
            add(ref.line, FindingKind::PictureUnquoted, value + u' ' + decodeValue(ref.cutOff),
                value);
            return;
        }
        if (!ref.quoted && needsAttributeQuotes(value)) {
            add(ref.line, FindingKind::PictureUnquoted, value);
            return;
        }
        // The type is tested before presence, so a picture of another type gets this finding even
        // if its file is missing too.
        if (!isBrowserPicture(target.path)) {
            add(ref.line, FindingKind::PictureType, value);
            return;
        }
        // The question to the disk about links comes last and is asked just for files that are
        // there.
        if (target.where == Target::CaseDiffers)
            add(ref.line, FindingKind::PictureCase, value, target.actual);
        else if (target.where == Target::Absent)
            add(ref.line, FindingKind::MissingPicture, value);
        else if (!liesInside(target.path))
            add(ref.line, FindingKind::PictureOutside, value);
    }

    // A picture of the folder may be a symbolic link out of it, which is never sent.
    bool liesInside(const QString& path)
    {
        auto known = inside_.constFind(path);
        if (known == inside_.constEnd())
            known = inside_.insert(path, isInsideFolder(site_.folder + path, site_.folder));
        return *known;
    }

    // Whether the bare words after an unquoted name are the rest of the name.
    bool cutAtBlank(const MarkupRef& ref, const QString& value)
    {
        if (ref.cutOff.isEmpty())
            return false;
        // One blank joins the two pieces. If the site has a file of that name, in whatever case,
        // the blank was part of it.
        const Resolved& joined = resolved(ref.value + ' ' + ref.cutOff);
        if (joined.target.where == Target::Present || joined.target.where == Target::CaseDiffers)
            return true;
        // With no such file the names decide: the first piece does not pass for a picture file,
        // the joined one does.
        return !isPictureFileName(value) && isPictureFileName(joined.written);
    }

    SiteView& site_;
    int begin_;
    int end_;
    std::vector<MarkupRef> refs_;
    int page_ = 0;
    int textStart_ = 0;
    // Keyed by the bytes as written and kept from page to page.
    QHash<QByteArray, Resolved> cache_;
    QHash<QString, bool> inside_;
    // Leads from an address to its index in `outside`.
    QHash<QString, int> outsideIndex_;
    std::vector<const MarkupRef*> samePage_;
};

// The names a page outside the list defines; null when it cannot be read.
const std::vector<QByteArray>* otherAnchors(const SiteView& site, const QString& page,
                                            QHash<QString, std::vector<QByteArray>>& read)
{
    // Pages that were read are kept in `read`; failures are not, so such a page is tried again for
    // the next link to it.
    auto found = read.constFind(page);
    if (found != read.constEnd())
        return &*found;
    // Only what the listing found inside the folder is read.
    if (site.files.find(page) != SiteFiles::Here ||
        !isInsideFolder(site.folder + page, site.folder))
        return nullptr;
    const Result<QByteArray> bytes = readPageBytes(site.folder + page);
    if (!bytes)
        return nullptr;
    std::vector<MarkupRef> refs;
    scanMarkup(*bytes, refs);
    // The row is made even for a page that defines no names, which saves a second reading. A later
    // insertion may move the rows, so the pointer given back is for use before the next call.
    std::vector<QByteArray>& anchors = read[page];
    for (MarkupRef& ref : refs) {
        if (ref.kind == MarkupRef::Anchor)
            anchors.push_back(std::move(ref.value));
    }
    return &anchors;
}

SiteInspection inspectAll(const QString& folder, const QStringList& pages)
{
    SiteView site(folder, pages);
    // Reading the pages is most of the work; parts of the list are read side by side.
    const int count = int(pages.size());
    // One part for each full 128 pages, at least one, and no more than the processor runs side by
    // side or 8. With two or more cores 300 pages make 2 parts; 100 pages make 1.
    // hardware_concurrency may give 0, which the inner clamp lifts to 1.
    const int parts =
        std::clamp(count / 128, 1, std::clamp(int(std::thread::hardware_concurrency()), 1, 8));
    std::vector<std::unique_ptr<Inspector>> inspectors;
    // The end of one run is worked out like the start of the next, so they meet without gap or
    // overlap: 400 pages in 3 parts split at 133 and 266. qint64 keeps the product from
    // overflowing.
    for (int i = 0; i < parts; ++i)
        inspectors.push_back(std::make_unique<Inspector>(site, int(qint64(count) * i / parts),
                                                         int(qint64(count) * (i + 1) / parts)));
    {
        // The closing brace of this block joins the threads, as a jthread does when destroyed. The
        // findings and the rows of names must not be read here before that.
        std::vector<std::jthread> threads;
        for (int i = 1; i < parts; ++i) {
            Inspector& inspector = *inspectors[std::size_t(i)];
            try {
                threads.emplace_back([&inspector] { inspector.run(); });
            } catch (const std::system_error&) {
                inspector.run(); // no thread to be had: this one reads the part itself
            }
        }
        // The calling thread takes the first part, so a small site starts no thread.
        inspectors.front()->run();
    }

    SiteInspection result;
    QHash<QString, int> outsideIndex;
    bool outOfOrder = false;
    QHash<QString, std::vector<QByteArray>> otherPages;
    std::size_t total = 0;
    for (const auto& part : inspectors)
        total += part->findings.size();
    result.findings.reserve(total);
    // Parts are taken in page order, so the result is the same however the threads were timed.
    for (auto& part : inspectors) {
        std::move(part->findings.begin(), part->findings.end(),
                  std::back_inserter(result.findings));
        for (ExternalLink& link : part->outside) {
            auto slot = outsideIndex.constFind(link.url);
            if (slot == outsideIndex.constEnd()) {
                // The index is the size before push_back, and the url is copied before the link is
                // moved away.
                outsideIndex.insert(link.url, int(result.external.size()));
                result.external.push_back(std::move(link));
                continue;
            }
            auto& places = result.external[std::size_t(*slot)].places;
            std::move(link.places.begin(), link.places.end(), std::back_inserter(places));
        }
        for (PendingAnchor& p : part->pending) {
            // -1 marks a page outside the list; its file is read now and its names kept in
            // otherPages.
            const int index = site.pageIndex.value(p.page, -1);
            const std::vector<QByteArray>* anchors = index >= 0
                                                         ? &site.anchors[std::size_t(index)]
                                                         : otherAnchors(site, p.page, otherPages);
            // If the page cannot be read, nothing is known of its names and nothing is reported.
            if (!anchors || definesAnchor(*anchors, p.place.detail))
                continue;
            result.findings.push_back(std::move(p.place));
            outOfOrder = true;
        }
    }
    // Findings settled late stand behind those of their whole part, so they are sorted by page and
    // then by line. Without any, the sort is spared.
    if (outOfOrder)
        std::stable_sort(result.findings.begin(), result.findings.end(),
                         [&site](const SiteFinding& a, const SiteFinding& b) {
                             const int pa = site.pageIndex.value(a.file);
                             const int pb = site.pageIndex.value(b.file);
                             return pa != pb ? pa < pb : a.line < b.line;
                         });
    return result;
}

} // namespace

bool isAdvice(FindingKind kind)
{
    return kind == FindingKind::NoAlt;
}

int SiteInspection::faultCount() const
{
    // Advice stays in the list but does not count as a fault.
    return int(std::count_if(findings.begin(), findings.end(),
                             [](const SiteFinding& f) { return !isAdvice(f.kind); }));
}

QString describeFinding(const SiteFinding& f)
{
    const auto say = [&f](const char* message) { return text(message).arg(f.target); };
    switch (f.kind) {
    case FindingKind::MissingLink:
        return say(msg::kFindMissingLink);
    case FindingKind::LinkCase:
        return say(msg::kFindLinkCase).arg(f.detail);
    case FindingKind::LinkOutside:
        return say(msg::kFindLinkOutside);
    case FindingKind::LinkComputerPath:
        return say(msg::kFindLinkComputerPath);
    case FindingKind::MissingPicture:
        return say(msg::kFindMissingPicture);
    case FindingKind::PictureCase:
        return say(msg::kFindPictureCase).arg(f.detail);
    case FindingKind::PictureOutside:
        return say(msg::kFindPictureOutside);
    case FindingKind::PictureComputerPath:
        return say(msg::kFindPictureComputerPath);
    case FindingKind::PictureUnquoted:
        // An empty detail marks a name that needs quotes but was not cut; otherwise detail holds
        // the piece left before the blank.
        return f.detail.isEmpty() ? say(msg::kFindPictureNeedsQuotes)
                                  : say(msg::kFindPictureUnquoted).arg(f.detail);
    case FindingKind::PictureType:
        return say(msg::kFindPictureType);
    case FindingKind::MissingAnchor:
        return say(msg::kFindMissingAnchor).arg(f.detail);
    case FindingKind::Unreadable:
        return say(msg::kFindUnreadable).arg(f.detail);
    case FindingKind::ExternalMissing:
        return say(msg::kFindExternalMissing).arg(f.detail);
    case FindingKind::ExternalUnverified:
        return say(msg::kFindExternalUnverified).arg(f.detail);
    case FindingKind::NoAlt:
        return say(msg::kFindNoAlt);
    }
    // Reached by a value outside the kinds above. The switch has no default, so a compiler can
    // warn when a new kind is left out.
    return f.target;
}

SiteInspection inspectSite(const QString& folder, const QStringList& pageFiles)
{
    // The index is checked first and skipped among the given names, so it is not checked twice.
    // Other repeats stay in the list.
    QStringList pages{QStringLiteral("index.htm")};
    for (const QString& name : pageFiles) {
        if (name != pages.first())
            pages << name;
    }
    return inspectAll(folder, pages);
}

Result<QByteArray> readPageBytes(const QString& path)
{
    const QByteArray local = QFile::encodeName(path);
    // O_NOFOLLOW refuses a page that is itself a symbolic link, and open then fails with ELOOP.
    // Links among the folders above it are still followed.
    const int fd = ::open(local.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failure(errno == ELOOP ? text(msg::kPageIsLink) : systemErrorText(errno));
    struct stat info {};
    QByteArray bytes;
    // The size is a first guess that saves growing the buffer; for anything but a regular file it
    // starts empty.
    if (::fstat(fd, &info) == 0 && S_ISREG(info.st_mode))
        bytes.resize(qsizetype(info.st_size));
    qsizetype got = 0;
    while (true) {
        // The end shows as a read of 0 bytes, so there must be room even when the guess was right.
        // For a file of 1000 bytes the buffer grows to 5096 after the first full read, the next
        // read gives 0, and truncate brings it back to 1000.
        if (got == bytes.size())
            bytes.resize(got + 4096);
        const ssize_t n = ::read(fd, bytes.data() + got, size_t(bytes.size() - got));
        // A signal broke off the read before any data came, so it is tried again.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            // close may change errno, so the reason is saved first.
            const int error = errno;
            ::close(fd);
            return failure(systemErrorText(error));
        }
        if (n == 0)
            break;
        got += n;
    }
    ::close(fd);
    bytes.truncate(got);
    return bytes;
}

} // namespace pkp
