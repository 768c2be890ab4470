// tests/picture/vector_pictures_test.cpp - SVG and PDF pictures read back as the raster panels
// draw.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <ostream>
#include <string>

#include "app/application.h"
#include "app/paint_panel.h"
#include "cli/batch_session.h"
#include "model/code_tables.h"
#include "picture/painter_canvas.h"
#include "picture/panel_pictures.h"
#include "render/raster_canvas.h"
#include "support/temp_folder.h"
#include "ui/qt_text_painter.h"

namespace qv {
namespace {

using test_support::TempFolder;

struct Family {
  const char* name;
  int graph_type;
  int plot_type;
};

void PrintTo(const Family& f, std::ostream* os) { *os << f.name; }

constexpr Family kFamilies[] = {
    {"IsiSequence", gt::kIsi, pt::kYn},           {"IsiHistogram", gt::kIsi, pt::kHistogram},
    {"IsiReturnMap", gt::kIsi, pt::kReturnMap2D}, {"IsiColourMap", gt::kIsi, pt::kColourMap},
    {"DensityAgainstTime", gt::kSdf, pt::kYn},
};

// Pixels of two pictures of one size that differ by more than a quarter of
// the full scale in some channel, as a fraction of all pixels.
double DifferingShare(const QImage& a, const QImage& b) {
  const QImage x = a.convertToFormat(QImage::Format_RGB32);
  const QImage y = b.convertToFormat(QImage::Format_RGB32);
  long long differing = 0;
  for (int row = 0; row < x.height(); ++row)
    for (int col = 0; col < x.width(); ++col) {
      const QRgb p = x.pixel(col, row), q = y.pixel(col, row);
      if (std::abs(qRed(p) - qRed(q)) > 64 || std::abs(qGreen(p) - qGreen(q)) > 64 ||
          std::abs(qBlue(p) - qBlue(q)) > 64)
        ++differing;
    }
  return static_cast<double>(differing) / (static_cast<double>(x.width()) * x.height());
}

class VectorPicturesTest : public ::testing::TestWithParam<Family> {
 protected:
  static void SetUpTestSuite() {
    session_ = new BatchSession(1280, 960);
    ASSERT_TRUE(session_->StartUp("", nullptr).ok());
    ASSERT_TRUE(
        session_->Load(std::string(QV_SOURCE_DIR) + "/examples/bursting.qvf", nullptr).ok());
  }
  static void TearDownTestSuite() {
    delete session_;
    session_ = nullptr;
  }
  // The panel as the window draws it: the raster canvas with Qt's text.
  QImage RasterPanel(int p) {
    QtTextPainter text(PicturePanelFont());
    Workspace& ws = session_->app().ws();
    ws.panel_text = text.Metrics();
    const Panel& pn = ws.panel(p);
    RasterCanvas canvas(pn.width, pn.height, ws.background_colour);
    canvas.SetTextPainter(&text);
    PaintPanel(session_->app(), p, canvas);
    const PixelBuffer b = canvas.buffer();
    return QImage(reinterpret_cast<const uchar*>(b.pixels), b.width, b.height,
                  static_cast<qsizetype>(b.stride) * 4, QImage::Format_RGBX8888)
        .copy();
  }
  static bool Run(const std::string& command) { return std::system(command.c_str()) == 0; }

  static BatchSession* session_;
  TempFolder folder_;
};

BatchSession* VectorPicturesTest::session_ = nullptr;

TEST_P(VectorPicturesTest, ReadBackAsTheRasterDrawsThem) {
  const Family& f = GetParam();
  PanelRequest request;
  request.panel = 1;
  request.graph_type = f.graph_type;
  request.plot_type = f.plot_type;
  ASSERT_TRUE(session_->SetPanel(request).ok());
  ASSERT_TRUE(session_->RecomputeAll().ok());
  Application& app = session_->app();
  const std::string svg = folder_.File("panel.svg"), pdf = folder_.File("panel.pdf");
  WritePicture(app, session_->layout(), {1, PictureFormat::kSvg, svg, 1}, PicturePanelFont());
  WritePicture(app, session_->layout(), {1, PictureFormat::kPdf, pdf, 1}, PicturePanelFont());
  const QImage raster = RasterPanel(1);
  ASSERT_GT(raster.width(), 100);

  ASSERT_TRUE(Run("rsvg-convert '" + svg + "' -o '" + folder_.File("svg.png") + "'"))
      << "rsvg-convert (librsvg2-bin) is needed";
  ASSERT_TRUE(Run("pdftoppm -png -r 72 -singlefile '" + pdf + "' '" + folder_.File("pdf") + "'"))
      << "pdftoppm (poppler-utils) is needed";
  for (const char* back : {"svg.png", "pdf.png"}) {
    SCOPED_TRACE(back);
    const QImage read(QString::fromStdString(folder_.File(back)));
    ASSERT_EQ(read.size(), raster.size());
    // Anti-aliased glyphs and line ends differ a little; a missing axis, a
    // shifted series or a wrong colour differs by far more.
    EXPECT_LT(DifferingShare(read, raster), 0.02);
  }
  // The texts are text: the axis labels can be found, and selected in a viewer.
  std::ifstream in(svg);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  EXPECT_NE(text.find("<text"), std::string::npos);
  EXPECT_EQ(text.find("<image"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Families, VectorPicturesTest, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

// A shifted or missing series must fail the comparison, or it proves nothing.
TEST(DifferingShareTest, SeesAPanelWithoutItsSeries) {
  QImage a(200, 100, QImage::Format_RGB32), b(200, 100, QImage::Format_RGB32);
  a.fill(Qt::white);
  b.fill(Qt::white);
  QPainter painter(&a);
  painter.fillRect(20, 20, 100, 40, Qt::blue);
  painter.end();
  EXPECT_GT(DifferingShare(a, b), 0.15);
  EXPECT_EQ(DifferingShare(a, a), 0.0);
}

// Points gathered on the pixel layer leave with the extent and colours they were set in.
TEST(PainterCanvasTest, GatheredPointsKeepTheirPixelsAndColours) {
  QImage image(100, 50, QImage::Format_RGB32);
  image.fill(Qt::white);
  {
    QPainter painter(&image);
    PainterCanvas canvas(painter, 100, 50, PicturePanelFont(), kWhite);
    for (int x = 10; x < 90; ++x)
      for (int y = 10; y < 20; ++y) canvas.SetPixel(x, y, kBlue);
    canvas.SetPixel(5, 40, kRed);
  }
  EXPECT_EQ(image.pixel(10, 10), QColor(0, 0, 255).rgb());
  EXPECT_EQ(image.pixel(89, 19), QColor(0, 0, 255).rgb());
  EXPECT_EQ(image.pixel(90, 19), QColor(255, 255, 255).rgb());
  EXPECT_EQ(image.pixel(5, 40), QColor(255, 0, 0).rgb());
  EXPECT_EQ(image.pixel(6, 40), QColor(255, 255, 255).rgb());
}

}  // namespace
}  // namespace qv
