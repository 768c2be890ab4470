// ui/about_box.cpp - "About Quorvex": name, version, date, the web page link; also the start-up
// splash.
#include "ui/about_box.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QGridLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QSettings>
#include <QVBoxLayout>

#include "app/program.h"
#include "io/binary_io.h"
#include "ui/fixed_dialog.h"
#include "ui/icons.h"

namespace qv {
namespace {

// Builds one dialog that serves as both start-up splash and About box, and reads the address its
// link opens from a settings file. The constructor lays out the labels, link and button;
// ShowAtStartUp and ShowAbout then hand the dialog to the caller's runner. State outlives a single
// showing: dismissed_ records that a mouse movement or the button has closed the box, after which
// movements no longer close it. Clicks on the link reach OnLink through the event filter, and
// OnLink passes the address to the opener.
QLabel* Label(const char* name, const QString& text, const QColor& colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setObjectName(name);
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, colour);
  label->setPalette(pal);
  return label;
}

}  // namespace

QUrl WebAddressSetting(const QString& work_folder) {
  const QUrl fallback(kDefaultWebAddress);
  if (work_folder.isEmpty()) return fallback;
  const QString path = QDir(work_folder).filePath("quorvex.conf");
  // QSettings would wait for ever on a pipe of that name.
  if (const std::string refused = NotARegularFile(QFile::encodeName(path).toStdString());
      !refused.empty()) {
    qWarning("%s: %s; the default web address is used", qPrintable(path), refused.c_str());
    return fallback;
  }
  QSettings settings(path, QSettings::IniFormat);
  // A missing key gives an empty string and so an invalid URL, which the next test turns into the
  // fallback. A bare host name without a scheme parses as a path, has no host and falls back too.
  const QUrl url(settings.value("About/WebAddress").toString(), QUrl::StrictMode);
  if (!url.isValid() || url.host().isEmpty() || (url.scheme() != "http" && url.scheme() != "https"))
    return fallback;
  return url;
}

AboutBox::AboutBox(QUrl web_address, QString work_folder, Random random, UrlOpener open_url,
                   QWidget* parent)
    : QDialog(parent),
      web_address_(std::move(web_address)),
      random_(std::move(random)),
      open_url_(open_url ? std::move(open_url)
                         : UrlOpener([](const QUrl& url) { QDesktopServices::openUrl(url); })) {
  SetFixedDialogFrame(*this, "Aboutbox", "About Quorvex");
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(163, 192, 192));
  pal.setColor(QPalette::WindowText, QColor(0, 0, 128));
  setPalette(pal);
  // Without tracking, Qt reports movements only while a mouse button is held, and moving over the
  // splash would not close it.
  setMouseTracking(true);

  auto* image = new QLabel(this);
  image->setObjectName("Image1");
  image->setPixmap(ProgramPixmap(33));
  image->setFixedSize(33, 33);
  title_ = Label("Label1", "Quorvex ver.", QColor(0, 0, 128), this);
  QFont bold = title_->font();
  bold.setBold(true);
  bold.setPixelSize(16);
  title_->setFont(bold);
  auto* description = Label("Label5", "Spike train analysis", Qt::black, this);
  auto* date = Label("Label2", "Last modified: June 9, 2010", QColor(128, 0, 0), this);
  link_ = Label("Label4", "Visit the Quorvex website", Qt::blue, this);
  QFont underlined = link_->font();
  underlined.setUnderline(true);
  link_->setFont(underlined);
  link_->setCursor(Qt::PointingHandCursor);
  link_->setToolTip(web_address_.toString());
  // QLabel has no clicked signal, so eventFilter watches the label for the release of the left
  // button.
  link_->installEventFilter(this);
  auto* folder =
      Label("workfolder",
            work_folder.isEmpty() ? QString("Settings are not kept: no work folder")
                                  : "Work folder: " + QDir::toNativeSeparators(work_folder),
            Qt::black, this);
  folder->setTextInteractionFlags(Qt::TextSelectableByMouse);
  button1_ = new QPushButton("Close", this);
  button1_->setObjectName("Button1");
  button1_->setDefault(true);
  connect(button1_, &QPushButton::clicked, this, &AboutBox::OnButton);

  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(16, 16, 16, 12);
  grid->setHorizontalSpacing(14);
  grid->addWidget(image, 0, 0, 2, 1, Qt::AlignTop);
  grid->addWidget(title_, 0, 1);
  grid->addWidget(description, 1, 1);
  grid->addWidget(date, 2, 1);
  grid->addWidget(link_, 3, 1);
  grid->addWidget(folder, 4, 0, 1, 2);
  grid->addWidget(button1_, 5, 0, 1, 2, Qt::AlignHCenter);
  grid->setSizeConstraint(QLayout::SetFixedSize);
}

void AboutBox::ShowAtStartUp(bool data_loaded, const Runner& run) {
  title_->setText(QString::fromUtf8(kProgramTitle.data(), kProgramTitle.size()));
  if (data_loaded) return;
  // An empty random_ leaves the caption alone. A draw of 0.10 changes it; 0.15 does not, as the
  // bound is exclusive.
  if (random_ && random_() < 0.15) button1_->setText("Splendid");
  run(*this);
  // ShowAbout may run this same object later, so the usual caption is put back.
  button1_->setText("Close");
}

void AboutBox::ShowAbout(const Runner& run) { run(*this); }

// Only the box's own surface counts: a movement over a label, the picture or
// the button leaves the splash open.
void AboutBox::mouseMoveEvent(QMouseEvent* event) {
  if (childAt(event->position().toPoint()) != nullptr) return;
  // Once set, the flag stays set for the life of the object, so a later About box is not closed by
  // a movement.
  if (dismissed_) return;
  dismissed_ = true;
  reject();
}

bool AboutBox::eventFilter(QObject* watched, QEvent* event) {
  if (watched == link_ && event->type() == QEvent::MouseButtonRelease &&
      static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
    OnLink();
    return true;
  }
  return QDialog::eventFilter(watched, event);
}

void AboutBox::OnButton() {
  // Set here as well as in mouseMoveEvent, so that a box reopened after the button was used stays
  // open under a moving mouse.
  dismissed_ = true;
  accept();
}

void AboutBox::OnLink() { open_url_(web_address_); }

}  // namespace qv
