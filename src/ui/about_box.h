// ui/about_box.h - "About Quorvex": name, version, date, the web page link; also the start-up
// splash.
#ifndef QUORVEX_UI_ABOUT_BOX_H
#define QUORVEX_UI_ABOUT_BOX_H

#include <QDialog>
#include <QString>
#include <QUrl>
#include <functional>

class QLabel;
class QPushButton;

namespace qv {

// The web page the link opens when the work folder's "quorvex.conf" names
// none (key "About/WebAddress").
inline constexpr char kDefaultWebAddress[] = "https://quorvex.org/";

// The link's address from the work folder's "quorvex.conf". Only http and
// https addresses are taken, so that an edited file cannot make the link
// start a program or open a local file.
QUrl WebAddressSetting(const QString& work_folder);

// The about box and start-up splash (the form TAboutbox).
class AboutBox : public QDialog {
  Q_OBJECT

 public:
  using Random = std::function<double()>;
  using UrlOpener = std::function<void(const QUrl&)>;
  using Runner = std::function<int(QDialog&)>;

  // `random` decides the splash's button caption; `open_url` hands the link
  // to the desktop's browser (QDesktopServices unless a test replaces it).
  AboutBox(QUrl web_address, QString work_folder, Random random, UrlOpener open_url = {},
           QWidget* parent = nullptr);

  // Once at start-up: without a loaded data file the box is shown as the
  // splash (in about 15 starts of 100 its button reads "Splendid"), which the
  // first movement of the mouse over it closes.
  void ShowAtStartUp(bool data_loaded, const Runner& run);
  // "About...": shown until it is closed, unless the splash has not yet been
  // dismissed this run.
  void ShowAbout(const Runner& run);

  bool dismissed() const { return dismissed_; }
  QPushButton* button() const { return button1_; }
  QLabel* link() const { return link_; }

 protected:
  void mouseMoveEvent(QMouseEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void OnButton();
  void OnLink();

  QUrl web_address_;
  Random random_;
  UrlOpener open_url_;
  QLabel* title_ = nullptr;
  QLabel* link_ = nullptr;
  QPushButton* button1_ = nullptr;
  bool dismissed_ = false;
};

}  // namespace qv

#endif  // QUORVEX_UI_ABOUT_BOX_H
