// SPDX-License-Identifier: GPL-3.0-or-later
#include "insertion_dialogs.h"

#include "editor_messages.h"
#include "file_dialog.h"
#include "folder_bounds.h"
#include "picture_copy.h"
#include "picture_import.h"
#include "picture_work.h"
#include "platform_messages.h"
#include "prompter.h"
#include "text.h"
#include "ui_metrics.h"
#include "widget_kit.h"
#include "window_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSpinBox>

namespace pkp {

// Builds the dialogs that turn a link, an emphasised word or a picture into an HTML fragment. The
// base class owns the buttons and the way of closing, while the subclasses supply the fields,
// decide when the confirming button is enabled and build the fragment. Confirming runs mayClose,
// then fragment, then accept, after which the caller reads insertion. The picture dialog does its
// main work inside mayClose, where it may ask questions and copy a file, and leaves the settled
// name in name_ for fragment to use.
InsertionDialog::InsertionDialog(const char* objectName, QWidget* focusTarget, QWidget* parent)
    : QDialog(parent), focusTarget_(focusTarget)
{
    setObjectName(QLatin1String(objectName));
    setWindowTitle(text(msg::kAppName));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    installFontSubstitutions();
    centreOnFirstShow(this);
    scrollWhenLargerThanScreen(this); // runs first, so the centring sees the window's size
}

QGroupBox* InsertionDialog::addFrame(const char* caption, int left, int top, int width, int height)
{
    return makeFrame(this, "fra_Back", caption, twipsRect(left, top, width, height));
}

QLineEdit* InsertionDialog::addLineEdit(QWidget* parent, const char* objectName,
                                        const char* accessibleName, int left, int top, int width)
{
    return makeLineEdit(parent, objectName, accessibleName, twipsRect(left, top, width, 375),
                        namedFont(kGothic, 11.25));
}

QCheckBox* InsertionDialog::addCheckBox(const char* objectName, const char* caption, int left)
{
    // The boxes belong to the window and stand over the lower part of the frame.
    return makeCheckBox(this, objectName, caption, twipsRect(left, 1080, 735, 180));
}

void InsertionDialog::addButtons(int okLeft, int cancelLeft, int top)
{
    const QFont font = namedFont(kGothic, 12, true);
    ok_ = new QPushButton(text(msg::kOk), this);
    ok_->setObjectName(QStringLiteral("cmd_Ok"));
    ok_->setAccessibleName(text(msg::kOk));
    ok_->setFont(font);
    ok_->setGeometry(twipsRect(okLeft, top, 975, 375));
    ok_->setDefault(true);
    ok_->setEnabled(false);
    connect(ok_, &QPushButton::clicked, this, &InsertionDialog::confirm);

    auto* cancel = new QPushButton(text(msg::kCancel), this);
    cancel->setObjectName(QStringLiteral("cmd_Cancel"));
    cancel->setAccessibleName(text(msg::kCancel));
    cancel->setFont(font);
    cancel->setGeometry(twipsRect(cancelLeft, top, 975, 375));
    // Push buttons in a dialog are autoDefault from the start and take over Enter while focused.
    // Switching that off leaves Enter with the confirming button.
    cancel->setAutoDefault(false);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

// Needs the button that addButtons creates, so a subclass must call addButtons before anything can
// trigger its update.
void InsertionDialog::setOkEnabled(bool enabled)
{
    ok_->setEnabled(enabled);
}

// mayClose comes first because it may refuse, and the user then needs the window still open with
// its contents. The fragment is stored before accept, since accept leads into done, which keeps
// insertion_ only for an accepted result.
void InsertionDialog::confirm()
{
    if (!mayClose())
        return;
    hide();
    if (focusTarget_)
        focusTarget_->setFocus();
    insertion_ = fragment();
    accept();
}

// The reset also matters when a dialog is shown a second time: without it, cancelling would still
// offer the fragment of the earlier run.
void InsertionDialog::done(int result)
{
    // Cancel, Esc and the close box all come here without a fragment.
    if (result != QDialog::Accepted)
        insertion_.reset();
    QDialog::done(result);
}

LinkDialog::LinkDialog(QWidget* focusTarget, QWidget* parent)
    : InsertionDialog("frm_Link", focusTarget, parent)
{
    setFixedSize(twipsSize(8070, 1905));
    QGroupBox* frame = addFrame(msg::kLinkFrame, 240, 120, 7575, 1215);
    // The boxes stand at 480,360 and 480,840 in the window, inside the frame.
    name_ = addLineEdit(frame, "txt_LinkName", msg::kLinkNameBoxName, 240, 240, 7095);
    url_ = addLineEdit(frame, "txt_LinkURL", msg::kLinkUrlBoxName, 240, 720, 7095);
    addButtons(5640, 6840, 1440);
    // One check serves both boxes, since either may be the last to be filled or the first to be
    // emptied.
    auto update = [this] { setOkEnabled(!name_->text().isEmpty() && !url_->text().isEmpty()); };
    connect(name_, &QLineEdit::textChanged, this, update);
    connect(url_, &QLineEdit::textChanged, this, update);

    // Beside the buttons, where the form leaves room: the pages of the site.
    pages_ = new QComboBox(this);
    pages_->setObjectName(QStringLiteral("cmb_SitePages"));
    pages_->setAccessibleName(text(msg::kSitePagesName));
    pages_->setPlaceholderText(text(msg::kSitePagesPlaceholder));
    pages_->setGeometry(twipsRect(240, 1440, 5160, 375));
    // Nothing can be chosen until setSitePages brings at least one page.
    pages_->setEnabled(false);
    connect(pages_, &QComboBox::currentIndexChanged, this, &LinkDialog::choosePage);
    // The list is created after the buttons and would come last in the tab order; this puts it
    // right behind the address.
    setTabOrder(url_, pages_);
    name_->setFocus();
}

void LinkDialog::setSitePages(std::span<const PageRow> pages)
{
    // Filling the list is no choice of the user's.
    const QSignalBlocker quiet(pages_);
    pages_->clear();
    // Each entry carries title and file name as separate data, so choosePage need not take apart a
    // label such as "Home (index.html)", where the title could hold brackets too.
    for (const PageRow& page : pages)
        pages_->addItem(page.title + QStringLiteral(" (") + page.fileName + QLatin1Char(')'),
                        QStringList{page.title, page.fileName});
    // With no entry current the placeholder shows, and picking even the first page counts as a
    // change that reaches choosePage.
    pages_->setCurrentIndex(-1);
    pages_->setEnabled(!pages.empty());
}

// A negative index means that no entry is current, which must not wipe the boxes. A real choice
// overwrites whatever was typed in both, and their textChanged signals then refresh the confirming
// button.
void LinkDialog::choosePage(int index)
{
    if (index < 0)
        return;
    const QStringList page = pages_->itemData(index).toStringList();
    if (page.size() != 2)
        return;
    name_->setText(page[0]);
    url_->setText(page[1]);
}

QString LinkDialog::fragment() const
{
    return linkFragment(name_->text(), url_->text());
}

WordDialog::WordDialog(QWidget* focusTarget, QWidget* parent)
    : InsertionDialog("frm_Word", focusTarget, parent)
{
    resize(twipsSize(8085, 2025));
    QGroupBox* frame = addFrame(msg::kWordFrame, 240, 240, 7575, 1215);
    word_ = addLineEdit(frame, "txt_Word", msg::kWordBoxName, 240, 240, 7095);
    bold_ = addCheckBox("chk_Bold", msg::kBold, 480);
    red_ = addCheckBox("chk_Red", msg::kRed, 1440);
    blink_ = addCheckBox("chk_Blink", msg::kBlink, 2400);
    center_ = addCheckBox("chk_Center", msg::kCenter, 3360);
    addButtons(5640, 6840, 1560);
    connect(word_, &QLineEdit::textChanged, this, &WordDialog::updateOk);
    for (QCheckBox* box : {bold_, red_, blink_, center_})
        connect(box, &QCheckBox::toggled, this, &WordDialog::updateOk);
    word_->setFocus();
}

// The values are filled in by position, so their order has to follow the fields of Emphasis; a
// swap would compile and silently give the wrong effect.
Emphasis WordDialog::emphasis() const
{
    return {bold_->isChecked(), red_->isChecked(), blink_->isChecked(), center_->isChecked()};
}

// Runs on every edit and every toggle, because clearing the word or the last effect has to disable
// the button again.
void WordDialog::updateOk()
{
    setOkEnabled(!word_->text().isEmpty() && emphasis().any());
}

QString WordDialog::fragment() const
{
    return emphasisFragment(word_->text(), emphasis());
}

ImageDialog::ImageDialog(Prompter& prompter, QWidget* focusTarget, QWidget* parent)
    : InsertionDialog("frm_Image", focusTarget, parent), prompter_(prompter)
{
    setFixedSize(twipsSize(5550, 3090));
    QGroupBox* frame = addFrame(msg::kImageFrame, 240, 240, 5055, 855);
    image_ = addLineEdit(frame, "txt_Image", msg::kImageBoxName, 240, 240, 4575);
    // Creates alt_, shrink_ and longSide_, which the tab order further down needs.
    addCopyingControls();
    addButtons(3120, 4320, 2580);
    // Only emptiness is tested while typing. The stricter tests of the name wait for mayClose, so
    // a half-typed name brings up no warning.
    connect(image_, &QLineEdit::textChanged, this,
            [this] { setOkEnabled(!image_->text().isEmpty()); });

    // Left of the buttons, where the form leaves room.
    auto* browse = new QPushButton(text(msg::kBrowse), this);
    browse->setObjectName(QStringLiteral("cmd_Browse"));
    browse->setAccessibleName(text(msg::kBrowse));
    browse->setGeometry(twipsRect(240, 2580, 1215, 375));
    browse->setAutoDefault(false);
    connect(browse, &QPushButton::clicked, this, &ImageDialog::pickPicture);
    setTabOrder(image_, alt_);
    setTabOrder(alt_, shrink_);
    setTabOrder(shrink_, longSide_);
    image_->setFocus();
}

// Under the name: the words for those who cannot see the picture, then how a photo from
// outside is copied, and a line that says what the copy leaves out.
void ImageDialog::addCopyingControls()
{
    alt_ = addLineEdit(this, "txt_Alt", msg::kAltBoxName, 1920, 1200, 3375);
    auto* altLabel = new QLabel(text(msg::kAltLabel), this);
    altLabel->setBuddy(alt_);
    altLabel->setGeometry(twipsRect(240, 1200, 1680, 375));

    shrink_ = new QCheckBox(text(msg::kShrinkCaption), this);
    shrink_->setObjectName(QStringLiteral("chk_Shrink"));
    shrink_->setAccessibleName(spokenCaption(text(msg::kShrinkCaption)));
    shrink_->setGeometry(twipsRect(240, 1680, 2880, 375));
    shrink_->setChecked(true);
    auto* sideLabel = new QLabel(text(msg::kLongSideLabel), this);
    sideLabel->setGeometry(twipsRect(3240, 1680, 600, 375));
    longSide_ = new QSpinBox(this);
    longSide_->setObjectName(QStringLiteral("spn_LongSide"));
    longSide_->setAccessibleName(text(msg::kLongSideName));
    // The range is set before the value: a QSpinBox starts with 0 to 99 and would cut a larger
    // value down to 99.
    longSide_->setRange(PictureCopying::kShortestSide, PictureCopying::kLongestSide);
    longSide_->setSingleStep(100);
    longSide_->setValue(PictureCopying::kDefaultLongSide);
    longSide_->setSuffix(QStringLiteral(" px"));
    longSide_->setGeometry(twipsRect(3840, 1680, 1455, 375));
    sideLabel->setBuddy(longSide_);

    note_ = new QLabel(this);
    note_->setObjectName(QStringLiteral("lbl_PictureNote"));
    note_->setGeometry(twipsRect(240, 2100, 5055, 375));
    note_->setWordWrap(true);
    connect(shrink_, &QCheckBox::toggled, this, &ImageDialog::showCopying);
    // The box was checked before its signal was connected, so the note and the size field are
    // brought in line by hand once.
    showCopying();
}

void ImageDialog::showCopying()
{
    longSide_->setEnabled(shrink_->isChecked());
    note_->setText(
        text(shrink_->isChecked() ? msg::kCopyLeavesCameraData : msg::kCopyKeepsEverything));
}

// Only the address of work is kept, so it has to outlive its use by this dialog. A long side
// beyond the spin box's range is pulled to the nearest limit, and pictureCopying then returns that
// limit.
void ImageDialog::setPictureCopying(const PictureCopying& copying, PictureWork& work)
{
    shrink_->setChecked(copying.shrink);
    longSide_->setValue(copying.longSide);
    work_ = &work;
}

PictureCopying ImageDialog::pictureCopying() const
{
    return {shrink_->isChecked(), longSide_->value()};
}

// While a copy is running, any attempt to close is ignored, as settledName is still waiting for
// the result further up the call stack. The accept in confirm gets through because copyIn clears
// the flag before it returns.
void ImageDialog::done(int result)
{
    if (copying_)
        return;
    InsertionDialog::done(result);
}

// Without a PictureWork the copy is made directly in this call. Otherwise the dialog is disabled
// and marked busy for the length of the wait. Both are undone before the result is returned, for a
// failed copy too; a return in between would leave a window that can neither be used nor closed.
Result<QString> ImageDialog::copyIn(const QString& file)
{
    if (!work_)
        return copyPictureIn(siteFolder_, file, pictureCopying());
    copying_ = true;
    setEnabled(false);
    const Result<QString> placed = work_->copyAndWait(siteFolder_, file, pictureCopying());
    setEnabled(true);
    copying_ = false;
    return placed;
}

void ImageDialog::setPicker(FileDialog& dialog, const QString& siteFolder)
{
    picker_ = &dialog;
    siteFolder_ = siteFolder;
}

void ImageDialog::pickPicture()
{
    if (!picker_)
        return;
    const auto chosen = picker_->open(text(msg::kPickPictureTitle), text(msg::kPictureFilter));
    if (!chosen)
        return;
    // Only the name is worked out here. The file itself is copied in settledName, so cancelling
    // afterwards leaves the site folder as it was.
    const Result<QString> planned = plannedPictureName(siteFolder_, *chosen);
    if (!planned) {
        prompter_.showWarning(planned.error());
        return;
    }
    const bool outside = !isInsideFolder(*chosen, siteFolder_);
    // A picture already inside the site clears both fields. Otherwise a file picked earlier from
    // outside could still be copied when its name happened to match the box.
    picked_ = outside ? *chosen : QString();
    pickedName_ = outside ? *planned : QString();
    image_->setText(*planned);
    image_->setFocus();
}

// Takes the name from name_ and not from the box, since a copied picture goes by the name that
// copyIn returned. mayClose must have succeeded first.
QString ImageDialog::fragment() const
{
    return imageFragment(name_, alt_->text());
}

std::optional<QString> ImageDialog::settledName()
{
    const QString typed = image_->text();
    // The picked file counts only while the box still shows the name it was given. After picking
    // "a.jpg" and changing the box to "b.jpg", the pick is passed over and "b.jpg" is looked up
    // like any typed name.
    if (!picked_.isEmpty() && typed == pickedName_) {
        const Result<QString> placed = copyIn(picked_);
        if (!placed) {
            prompter_.showWarning(placed.error());
            return std::nullopt;
        }
        return *placed;
    }
    // Without a site folder to look in, the name is taken as typed.
    if (siteFolder_.isEmpty())
        return typed;
    const TypedPicture found = locateTypedPicture(siteFolder_, typed);
    switch (found.where) {
    case TypedPicture::InSite:
        return found.name;
    case TypedPicture::Missing:
        if (prompter_.askYesNoDefaultNo(text(msg::kImageNotInSite)) == AnswerYes)
            return typed;
        return std::nullopt;
    // Leaves the switch for the question below, which adds copying to the choices because here
    // there is a file that can be copied.
    case TypedPicture::Outside:
        break;
    }
    const QStringList buttons{text(msg::kCopyIntoSite), text(msg::kYes), text(msg::kNo)};
    // The case numbers are positions in the button list, so the two must be changed together: 0
    // copies the file in, 1 keeps the name as typed, and anything else keeps the dialog open.
    switch (prompter_.askChoice(text(msg::kImageNotInSite), buttons, 2)) {
    case 0: {
        const Result<QString> placed = copyIn(found.file);
        if (!placed) {
            prompter_.showWarning(placed.error());
            return std::nullopt;
        }
        return *placed;
    }
    case 1:
        return typed;
    default:
        return std::nullopt;
    }
}

// The tests that only look at the text come first and settledName last, because that one may copy
// a file. A refused name or description thus leaves nothing behind in the site folder.
bool ImageDialog::mayClose()
{
    switch (checkImageName(image_->text())) {
    case ImageNameCheck::TooShort:
        prompter_.showWarning(text(msg::kImageNameInvalid));
        return false;
    case ImageNameCheck::NotAPicture:
        prompter_.showWarning(text(msg::kImageTypeOnly));
        return false;
    case ImageNameCheck::Ok:
        break;
    }
    // imageFragment sets this text between double quotes as it stands, so a quote in it would end
    // the attribute early.
    if (holdsMarkupCharacters(alt_->text())) {
        prompter_.showWarning(text(msg::kMarkupCharacters).arg(alt_->accessibleName()));
        alt_->setFocus();
        return false;
    }
    const std::optional<QString> name = settledName();
    if (!name)
        return false;
    // Written only once everything has passed, right before confirm asks for the fragment.
    name_ = *name;
    return true;
}

} // namespace pkp
