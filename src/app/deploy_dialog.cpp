#include "deploy_dialog.h"

#include "deploy_window_messages.h"
#include "platform_messages.h"
#include "prompter.h"
#include "remote_paths.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

namespace pkp {

namespace {

// The combo box lists the methods in this order.
constexpr TransferMethod kMethods[] = {TransferMethod::Sftp, TransferMethod::Ftps,
                                       TransferMethod::Ftp};

int indexOf(TransferMethod method)
{
    for (int i = 0; i < 3; ++i) {
        if (kMethods[i] == method)
            return i;
    }
    return 0;
}

template <typename W> W* named(W* widget, const char* name, const char* accessibleName)
{
    widget->setObjectName(QString::fromLatin1(name));
    widget->setAccessibleName(QString::fromUtf8(accessibleName));
    return widget;
}

} // namespace

DeployDialog::DeployDialog(Prompter& prompter, QWidget* parent)
    : QDialog(parent), prompter_(prompter)
{
    setObjectName(QStringLiteral("frm_Deploy"));
    setWindowTitle(QString::fromUtf8(msg::kDeployTitle));
    buildControls();
    methodChanged(0);
}

void DeployDialog::buildControls()
{
    method_ = named(new QComboBox(this), "cmb_Method", "方式");
    method_->addItems({QStringLiteral("SFTP"), QStringLiteral("FTPS"), QStringLiteral("FTP")});
    host_ = named(new QLineEdit(this), "txt_Host", "ホスト");
    port_ = named(new QSpinBox(this), "txt_Port", "ポート");
    port_->setRange(1, 65535);
    port_->setValue(defaultPort(TransferMethod::Sftp));
    user_ = named(new QLineEdit(this), "txt_User", "ユーザー名");
    password_ = named(new QLineEdit(this), "txt_Password", "パスワード");
    password_->setEchoMode(QLineEdit::Password);
    keyFile_ = named(new QLineEdit(this), "txt_KeyFile", "鍵ファイル");
    caFile_ = named(new QLineEdit(this), "txt_CaFile", "CA証明書");
    folder_ = named(new QLineEdit(this), "txt_Folder", "転送先フォルダ");
    savePassword_ = named(new QCheckBox(QStringLiteral("パスワードを保存(&W)"), this),
                          "chk_SavePassword", "パスワードを保存");
    ftpWarning_ = named(new QLabel(QString::fromUtf8(msg::kPlainFtpWarning), this),
                        "lbl_FtpWarning", msg::kPlainFtpWarning);
    ftpWarning_->setWordWrap(true);
    ftpWarning_->setStyleSheet(QStringLiteral("color: #c00000"));

    auto* form = new QFormLayout;
    const std::pair<const char*, QWidget*> rows[] = {
        {"方式(&M):", method_},     {"ホスト(&H):", host_},          {"ポート(&P):", port_},
        {"ユーザー名(&U):", user_}, {"パスワード(&A):", password_},  {"鍵ファイル(&K):", keyFile_},
        {"CA証明書(&C):", caFile_}, {"転送先フォルダ(&F):", folder_}};
    for (const auto& [caption, field] : rows)
        form->addRow(QString::fromUtf8(caption), field);
    form->addRow(QString(), savePassword_);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* send =
        named(buttons->addButton(QStringLiteral("転送"), QDialogButtonBox::AcceptRole), "cmd_Send",
              "転送");
    send->setDefault(true);
    named(buttons->addButton(QStringLiteral("キャンセル"), QDialogButtonBox::RejectRole),
          "cmd_Cancel", "キャンセル");
    connect(buttons, &QDialogButtonBox::accepted, this, &DeployDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &DeployDialog::reject);
    connect(method_, &QComboBox::currentIndexChanged, this, &DeployDialog::methodChanged);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ftpWarning_);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

void DeployDialog::methodChanged(int index)
{
    const TransferMethod before = kMethods[shownMethod_];
    const TransferMethod now = kMethods[index < 0 ? 0 : index];
    // A port left at the old method's usual number follows the method.
    if (port_->value() == defaultPort(before))
        port_->setValue(defaultPort(now));
    shownMethod_ = index < 0 ? 0 : index;
    keyFile_->setEnabled(now == TransferMethod::Sftp);
    caFile_->setEnabled(now == TransferMethod::Ftps);
    ftpWarning_->setVisible(now == TransferMethod::Ftp);
}

void DeployDialog::setSettings(const TransferSettings& s)
{
    method_->setCurrentIndex(indexOf(s.target.method));
    methodChanged(method_->currentIndex());
    host_->setText(s.target.host);
    port_->setValue(s.target.port);
    user_->setText(s.target.user);
    keyFile_->setText(s.target.keyFile);
    caFile_->setText(s.target.caFile);
    folder_->setText(s.target.folder);
    savePassword_->setChecked(s.savePassword && savePassword_->isEnabled());
}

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

void DeployDialog::setKeyringAvailable(bool available)
{
    savePassword_->setEnabled(available);
    if (!available)
        savePassword_->setChecked(false);
}

void DeployDialog::accept()
{
    const TransferSettings s = settings();
    if (s.target.host.isEmpty()) {
        prompter_.showWarning(QString::fromUtf8(msg::kHostMissing));
        host_->setFocus();
        return;
    }
    if (Result<RemotePaths> paths = RemotePaths::of(s.target); !paths) {
        prompter_.showWarning(paths.error());
        return;
    }
    QDialog::accept();
}

} // namespace pkp
