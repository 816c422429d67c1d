// SPDX-License-Identifier: GPL-3.0-or-later
#include "deploy_dialog.h"

#include "charset_messages.h"
#include "deploy_window_messages.h"
#include "file_dialog.h"
#include "platform_messages.h"
#include "prompter.h"
#include "remote_paths.h"
#include "site_check.h"

#include "ui_metrics.h"
#include "widget_kit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <iterator>

namespace pkp {

namespace {

// The choices show the methods in this order.
constexpr TransferMethod kMethods[] = {TransferMethod::Sftp, TransferMethod::Ftps,
                                       TransferMethod::Ftp, TransferMethod::WebDav,
                                       TransferMethod::WebDavHttp};
// Object name and visible label of each method, row for row with kMethods. A new method needs an
// entry in both tables and in kChoiceLeft.
constexpr const char* kMethodNames[][2] = {{"opt_Sftp", "SFTP"},
                                           {"opt_Ftps", "FTPS"},
                                           {"opt_Ftp", "FTP"},
                                           {"opt_WebDav", "WebDAV"},
                                           {"opt_WebDavHttp", "WebDAV (http)"}};
constexpr int kMethodCount = int(std::size(kMethods));
// The choices that fit on the first line of the group; the rest go on its second.
constexpr int kMethodsPerLine = 3;

// Gives a method's place in kMethods, which is also its button's id. A method not in the table
// falls back to 0, the SFTP choice.
int indexOf(TransferMethod method)
{
    for (int i = 0; i < kMethodCount; ++i) {
        if (kMethods[i] == method)
            return i;
    }
    return 0;
}

// Hands the widget back with its own type, so it can be created, named and stored in one
// expression.
template <typename W> W* named(W* widget, const char* name, const char* accessibleName)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(QString::fromUtf8(accessibleName));
    return widget;
}

} // namespace

// buildControls() checks the first method before idToggled is connected, so no signal reports it.
// The direct methodChanged(0) sets the enabled fields and hides the warning for that first choice,
// and needs all the controls to exist.
DeployDialog::DeployDialog(Prompter& prompter, FileChooser& chooser, QWidget* parent)
    : QDialog(parent), prompter_(prompter), chooser_(chooser)
{
    setObjectName(QStringLiteral("frm_Deploy"));
    setWindowTitle(QString::fromUtf8(msg::kDeployTitle));
    buildControls();
    methodChanged(0);
}

namespace {

// Twips, in the program's fixed-layout style: a caption column and a field column.
constexpr int kCaptionLeft = 240;
constexpr int kFieldLeft = 2160;
constexpr int kFieldWidth = 3840;
constexpr int kRowHeight = 315;
// Rows of 315 in steps of 420 leave a gap of 105 between fields.
constexpr int kRowStep = 420;
constexpr int kClientWidth = kFieldLeft + kFieldWidth + 240;

// The method choice takes two lines; the fields follow below its second.
int rowTop(int row)
{
    // Row 0 starts at 240, row 1 skips a line and starts at 240 + 2 * 420 = 1080, and row 13 with
    // the buttons starts at 6120.
    return 240 + (row > 0 ? row + 1 : row) * kRowStep;
}

// A caption whose mnemonic moves the focus to its field.
QLabel* addCaption(QWidget* parent, const char* caption, int row, QWidget* field)
{
    auto* label = new QLabel(QString::fromUtf8(caption), parent);
    label->setGeometry(
        twipsRect(kCaptionLeft, rowTop(row), kFieldLeft - kCaptionLeft - 120, kRowHeight));
    label->setFont(namedFont(kGothic, 9));
    label->setBuddy(field);
    return label;
}

constexpr int kBrowseWidth = 960;

QLineEdit* addLineEdit(QWidget* parent, const char* name, const char* accessibleName,
                       const char* caption, int row, bool browsable = false)
{
    // A browsable field gives up room for its button: 3840 - 960 - 60 = 2820. It ends at 4980 and
    // the button starts at 5040, a gap of 60.
    const int width = browsable ? kFieldWidth - kBrowseWidth - 60 : kFieldWidth;
    QLineEdit* edit =
        makeLineEdit(parent, name, accessibleName,
                     twipsRect(kFieldLeft, rowTop(row), width, kRowHeight), namedFont(kGothic, 9));
    addCaption(parent, caption, row, edit);
    return edit;
}

} // namespace

// Makes the widgets in the order of the form, because Qt's default tab order follows the order of
// creation. The signals are connected last, so setting up the first values does not trigger them.
void DeployDialog::buildControls()
{
    setFont(namedFont(kGothic, 9));
    buildMethodChoice();
    host_ = addLineEdit(this, "txt_Host", "ホスト", "ホスト(&H):", 1);
    port_ = named(new QSpinBox(this), "txt_Port", "ポート");
    port_->setRange(1, 65535);
    // Must match the method checked at first, or methodChanged() would take the port for one the
    // user chose and no longer let it follow the method.
    port_->setValue(defaultPort(TransferMethod::Sftp));
    port_->setGeometry(twipsRect(kFieldLeft, rowTop(2), 1200, kRowHeight));
    addCaption(this, "ポート(&P):", 2, port_);
    user_ = addLineEdit(this, "txt_User", "ユーザー名", "ユーザー名(&U):", 3);
    password_ = addLineEdit(this, "txt_Password", "パスワード", "パスワード(&A):", 4);
    password_->setEchoMode(QLineEdit::Password);
    keyFile_ = addLineEdit(this, "txt_KeyFile", "鍵ファイル", "鍵ファイル(&K):", 5, true);
    keyBrowse_ =
        addBrowseButton("cmd_KeyFile", 5, keyFile_, "鍵ファイルの選択", "すべてのファイル|*");
    caFile_ = addLineEdit(this, "txt_CaFile", "CA証明書", "CA証明書(&C):", 6, true);
    caBrowse_ = addBrowseButton("cmd_CaFile", 6, caFile_, "CA証明書の選択",
                                "証明書|*.pem *.crt|すべてのファイル|*");
    folder_ = addLineEdit(this, "txt_Folder", "転送先フォルダ", "転送先フォルダ(&F):", 7);
    publicUrl_ = addLineEdit(this, "txt_PublicUrl", "公開URL", "公開URL(&W):", 8);
    savePassword_ = makeCheckBox(this, "chk_SavePassword", "パスワードを保存",
                                 twipsRect(kFieldLeft, rowTop(9), kFieldWidth, kRowHeight));
    tellCharset_ = makeCheckBox(this, "chk_Htaccess", "文字コードをサーバーに知らせる (.htaccess)",
                                twipsRect(kFieldLeft, rowTop(10), kFieldWidth, kRowHeight));
    // Ticked until setSettings() or the lookup brings a kept value.
    tellCharset_->setChecked(true);
    ftpWarning_ = named(new QLabel(QString::fromUtf8(msg::kPlainFtpWarning), this),
                        "lbl_FtpWarning", msg::kPlainFtpWarning);
    ftpWarning_->setWordWrap(true);
    // Two row heights leave room for the wrapped text: it runs from 5280 to 5910, above the
    // buttons at 6120.
    ftpWarning_->setGeometry(
        twipsRect(kCaptionLeft, rowTop(11), kClientWidth - 480, 2 * kRowHeight));
    ftpWarning_->setStyleSheet(QStringLiteral("color: #c00000"));

    QPushButton* send = named(new QPushButton(QStringLiteral("転送"), this), "cmd_Send", "転送");
    send->setGeometry(twipsRect(kClientWidth - 2640, rowTop(13), 1080, 375));
    // Enter sends; the browse buttons give up autoDefault so that they do not take over this role
    // when focused.
    send->setDefault(true);
    QPushButton* cancel =
        named(new QPushButton(QStringLiteral("キャンセル"), this), "cmd_Cancel", "キャンセル");
    cancel->setGeometry(twipsRect(kClientWidth - 1440, rowTop(13), 1200, 375));
    connect(send, &QPushButton::clicked, this, &DeployDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &DeployDialog::reject);
    // A change of method toggles two buttons, one off and one on, and only the one going on
    // counts. methodChanged() goes first because targetChanged() reads the method and port it has
    // just set.
    connect(method_, &QButtonGroup::idToggled, this, [this](int id, bool on) {
        if (!on)
            return;
        methodChanged(id);
        targetChanged();
    });
    // editingFinished comes from the user's editing and not from setText(), so filling the fields
    // in setSettings() starts no lookup through these connections.
    for (QLineEdit* part : {host_, user_, folder_})
        connect(part, &QLineEdit::editingFinished, this, &DeployDialog::targetChanged);
    connect(port_, &QSpinBox::editingFinished, this, &DeployDialog::targetChanged);
    // The height is 6120 + 375 + 240 = 6735 twips: the top of the button row, the buttons and a
    // bottom margin.
    setFixedSize(twipsSize(kClientWidth, rowTop(13) + 375 + 240));
    centreOnFirstShow(this);
}

// Radio buttons in a group: a combo box's name reaches a screen reader as its current value.
void DeployDialog::buildMethodChoice()
{
    methodGroup_ = named(new QGroupBox(this), "fra_Method", "方式");
    methodGroup_->setFlat(true);
    methodGroup_->setStyleSheet(QStringLiteral("QGroupBox#fra_Method { border: 0; margin: 0; }"));
    // One step plus one row height, 735, covers both lines of choices.
    methodGroup_->setGeometry(twipsRect(kFieldLeft, rowTop(0), kFieldWidth, kRowStep + kRowHeight));
    method_ = new QButtonGroup(methodGroup_);
    // Left edges of the choices on each line; the second line's names are longer.
    constexpr int kChoiceLeft[] = {0, 1080, 2160, 0, 1440};
    for (int i = 0; i < kMethodCount; ++i) {
        auto* choice = new QRadioButton(QString::fromLatin1(kMethodNames[i][1]), methodGroup_);
        choice->setObjectName(QLatin1String(kMethodNames[i][0]));
        const int line = i / kMethodsPerLine;
        // Choices 2 and 4 end their lines and stretch to the field's right edge. The test on the
        // last index also keeps kChoiceLeft[i + 1] from reading past the table.
        const bool lastOnLine = i % kMethodsPerLine == kMethodsPerLine - 1 || i == kMethodCount - 1;
        const int right = lastOnLine ? kFieldWidth : kChoiceLeft[i + 1];
        // Choice 0 is 1080 - 0 - 60 = 1020 wide. Choice 3 starts the second line at 0 and is 1440
        // - 60 = 1380 wide.
        choice->setGeometry(
            twipsRect(kChoiceLeft[i], line * kRowStep, right - kChoiceLeft[i] - 60, kRowHeight));
        // The id is the index into kMethods; methodChanged() and setSettings() rely on this.
        method_->addButton(choice, i);
    }
    method_->button(0)->setChecked(true);
    methodCaption_ = addCaption(this, "方式(&M):", 0, method_->button(0));
}

// Ties a button to a path field. The click handler keeps title and filter as bare pointers, so
// they must live as long as the button, as string literals do.
QPushButton* DeployDialog::addBrowseButton(const char* name, int row, QLineEdit* field,
                                           const char* title, const char* filter)
{
    auto* button = new QPushButton(QStringLiteral("参照..."), this);
    button->setObjectName(QLatin1String(name));
    button->setAccessibleName(field->accessibleName() + QStringLiteral("の参照"));
    button->setAutoDefault(false);
    button->setGeometry(
        twipsRect(kFieldLeft + kFieldWidth - kBrowseWidth, rowTop(row), kBrowseWidth, kRowHeight));
    connect(button, &QPushButton::clicked, this, [this, field, title, filter] {
        const auto chosen = chooser_.chooseOpen(
            FileRequest{QString::fromUtf8(title), QString::fromUtf8(filter), field->text()});
        // Without a choice the field keeps its text.
        if (chosen)
            field->setText(*chosen);
    });
    return button;
}

// Brings the port, the enabled fields and the warning in line with the method at this index. A
// negative index, which QButtonGroup gives when nothing is checked, counts as 0. Calling it again
// with the same method changes nothing.
void DeployDialog::methodChanged(int index)
{
    // shownMethod_ still holds the old method here; it may be updated only after the port has been
    // compared with that method's default.
    const TransferMethod before = kMethods[shownMethod_];
    const TransferMethod now = kMethods[index < 0 ? 0 : index];
    // A port left at the old method's usual number follows the method.
    if (port_->value() == defaultPort(before))
        port_->setValue(defaultPort(now));
    shownMethod_ = index < 0 ? 0 : index;
    // The caption's mnemonic goes to the chosen method, as in any radio group.
    methodCaption_->setBuddy(method_->button(shownMethod_));
    // Only SFTP uses a key file. A disabled field keeps its text, so switching back shows it
    // again, and settings() still returns it.
    keyFile_->setEnabled(now == TransferMethod::Sftp);
    keyBrowse_->setEnabled(now == TransferMethod::Sftp);
    // The CA file belongs to the two methods that run over TLS.
    const bool tls = now == TransferMethod::Ftps || now == TransferMethod::WebDav;
    caFile_->setEnabled(tls);
    caBrowse_->setEnabled(tls);
    // Plain FTP and plain http alike send the password and the pages unencrypted.
    const char* warning =
        now == TransferMethod::WebDavHttp ? msg::kPlainWebDavWarning : msg::kPlainFtpWarning;
    // The text is set for every method, but the label shows only for the two unencrypted ones.
    ftpWarning_->setText(QString::fromUtf8(warning));
    ftpWarning_->setAccessibleName(QString::fromUtf8(warning));
    ftpWarning_->setVisible(now == TransferMethod::Ftp || now == TransferMethod::WebDavHttp);
}

// Offers the current form to the lookup, which may fill in what was kept for this target. Only the
// charset box and the public URL are taken back; the other fields stay as entered. With no lookup,
// or when it returns false, nothing changes.
void DeployDialog::targetChanged()
{
    TransferSettings now = settings();
    if (!lookup_ || !lookup_(now))
        return;
    tellCharset_->setChecked(now.tellCharset);
    publicUrl_->setText(now.publicUrl);
}

void DeployDialog::setSettings(const TransferSettings& s)
{
    // Checking another button runs methodChanged() and targetChanged() at once, while the other
    // fields still hold old values. Whatever they put in the port, the charset box and the public
    // URL is overwritten below, so the method has to come first.
    method_->button(indexOf(s.target.method))->setChecked(true);
    // Needed when the button was already checked, since no signal comes then.
    methodChanged(method_->checkedId());
    host_->setText(s.target.host);
    // Follows the method, which may move the port. The spin box limits the value to 1 to 65535, so
    // a 0 would show as 1.
    port_->setValue(s.target.port);
    user_->setText(s.target.user);
    keyFile_->setText(s.target.keyFile);
    caFile_->setText(s.target.caFile);
    folder_->setText(s.target.folder);
    publicUrl_->setText(s.publicUrl);
    tellCharset_->setChecked(s.tellCharset);
    // Depends on setKeyringAvailable() having run: with the box disabled, a kept wish to save the
    // password is dropped.
    savePassword_->setChecked(s.savePassword && savePassword_->isEnabled());
}

// Reads the form as it stands, valid or not; accept() does the checking. Host, paths, folder and
// URL lose surrounding blanks, while the user name is returned exactly as typed, since blanks may
// belong to it.
TransferSettings DeployDialog::settings() const
{
    TransferSettings s;
    s.target.method = kMethods[shownMethod_];
    s.target.host = host_->text().trimmed();
    s.target.port = port_->value();
    s.target.user = user_->text();
    s.target.keyFile = keyFile_->text().trimmed();
    s.target.caFile = caFile_->text().trimmed();
    s.target.folder = folder_->text().trimmed();
    s.savePassword = savePassword_->isChecked();
    s.tellCharset = tellCharset_->isChecked();
    s.publicUrl = publicUrl_->text().trimmed();
    return s;
}

void DeployDialog::setPassword(const QString& password)
{
    password_->setText(password);
}

QString DeployDialog::password() const
{
    return password_->text();
}

// Making the keyring available only enables the box; ticking it is left to setSettings() and the
// user.
void DeployDialog::setKeyringAvailable(bool available)
{
    savePassword_->setEnabled(available);
    if (!available)
        savePassword_->setChecked(false);
}

// Checks the form before closing. The first fault found shows its message and returns, so the
// dialog stays open with everything entered still there.
void DeployDialog::accept()
{
    const TransferSettings s = settings();
    if (s.target.host.isEmpty()) {
        prompter_.showWarning(QString::fromUtf8(msg::kHostMissing));
        host_->setFocus();
        return;
    }
    // The paths are built only to learn whether the target allows them; the result itself is not
    // kept.
    if (Result<RemotePaths> paths = RemotePaths::of(s.target); !paths) {
        prompter_.showWarning(paths.error());
        return;
    }
    // The public URL may be left empty; only one that was entered is checked.
    if (!s.publicUrl.isEmpty() && !isPublicUrl(s.publicUrl)) {
        prompter_.showWarning(QString::fromUtf8(msg::kBadPublicUrl));
        publicUrl_->setFocus();
        return;
    }
    // Closes with Accepted, the result that DeployCommand::askSettings() waits for before it reads
    // the settings and password.
    QDialog::accept();
}

} // namespace pkp
