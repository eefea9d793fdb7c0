// The visual editor's view state drawn by the stand-in: the pictures of the
// visual copy client against the editor's own drawing, and streams that must
// be refused or bounded.
#include "TqTestPaths.h"
#include "RenderedPictures.h"
#include "ServiceHostProcess.h"

#include "editor/construct/Accent.h"
#include "editor/construct/ArrowWithSlots.h"
#include "editor/construct/BigOperator.h"
#include "editor/construct/Binomial.h"
#include "editor/construct/Cases.h"
#include "editor/construct/Fence.h"
#include "editor/construct/Fraction.h"
#include "editor/construct/HorizontalBrace.h"
#include "editor/construct/Integral.h"
#include "editor/construct/Limit.h"
#include "editor/construct/Matrix.h"
#include "editor/construct/Root.h"
#include "editor/edit/Cursor.h"
#include "editor/edit/HostlessTypesetScene.h"
#include "editor/replay/ViewStateReplay.h"
#include "editor/view/Pile.h"
#include "editor/view/SubPhrase.h"
#include "editor/view/Text.h"
#include "gfx/Canvas.h"
#include "gfx/Surface.h"
#include "services/VisualEquationCloudClient.h"
#include "tools/servicehost/VisualViewStateRenderer.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>
#include <QTest>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

#include <gtest/gtest.h>

namespace {

std::string mathFont()
{
    return std::string(TQ_SOURCE_DIR) + "/build-resources/Fonts/texgyretermes-math.otf";
}

// a/b + sqrt(x), as the palette builds it.
std::shared_ptr<HostlessTypesetScene> fractionPlusRoot()
{
    // A null scene is passed on to the caller, which has to assert on it before use.
    auto scene = createHostlessTypesetScene(installedEditorFontSet(mathFont()));
    if (!scene)
        return nullptr;
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &s) { return makeTextModel(*scene, s, a); };
    auto letters = [&](const std::u16string &s) { return makePhraseModel({text(s)}); };
    using namespace EquationConstruct;
    // Text and constructs alternate in the phrase, so the fraction at the start and the root at
    // the end each get an empty text run beside them.
    scene->cursor()->insertModel(makePhraseModelView(
        {text(u""), Fraction::makeModel(*scene, letters(u"a"), letters(u"b"), a, false), text(u"+"),
         SquareRoot::makeModel(*scene, letters(u"x"), a), text(u"")}));
    return scene;
}

QByteArray viewStateOf(TypesetScene &scene)
{
    std::vector<uint8_t> bytes;
    scene.exportViewState(bytes);
    // This constructor copies the bytes, so the result outlives the local vector.
    return QByteArray(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
}

QImage onWhite(const QImage &image)
{
    // RGB32 has no transparency, so whatever the picture leaves transparent shows as white and two
    // pictures can be compared pixel by pixel.
    QImage white(image.size(), QImage::Format_RGB32);
    white.fill(Qt::white);
    // The temporary painter ends with this statement, so the drawing is finished before the image
    // is returned.
    QPainter(&white).drawImage(0, 0, image);
    return white;
}

// The editor's own offscreen drawing at the scale, `pad` pixels around it:
// its baseline lies at pad + ascent x scale.
QImage editorDrawing(TypesetScene &scene, double scale, int pad = 0)
{
    const SceneBox box = sceneBox(scene);
    // Rounding up keeps the last part of a pixel: a width of 30.2 at scale 2 with pad 5 gives 61 +
    // 10 = 71 pixels.
    auto surface = gfx::Surface::makeRaster(int(std::ceil(box.width * scale)) + 2 * pad,
                                            int(std::ceil((box.ascent + box.descent) * scale)) + 2 * pad);
    {
        gfx::Canvas canvas(*surface);
        // The shift comes before the scale is applied in drawScenePicture, so pad counts pixels
        // and not points.
        canvas.translate(float(pad), float(pad));
        drawScenePicture(scene, canvas, scale);
    }
    // Encoding waits until the canvas has gone out of scope. The round trip through PNG gives a
    // QImage made the same way as the service's picture.
    const auto png = surface->encodePng();
    return onWhite(QImage::fromData(png.data(), int(png.size()), "PNG"));
}

// Pixels per point of the service's PNG at a scale factor: print resolution.
double printScale(double scale) { return scale * 300 / 72; }


// The PNG holds the editor's ink, all of it, in its place against the
// baseline, with a clear edge, at print resolution and stamped with it.
void expectEditorsInk(const Rendered &r, TypesetScene &scene, double scale, double darknessTolerance = 0.1)
{
    // A failed ASSERT leaves only this helper; the calling test carries on after it.
    ASSERT_TRUE(r.ok) << r.error.toStdString();
    const double s = printScale(scale);
    const QImage stamped = QImage::fromData(r.result.content, "PNG");
    const QImage picture = onWhite(stamped);
    // Twenty points of margin, 84 pixels at scale 1, leave the reference room for ink that reaches
    // past the layout box.
    const int pad = int(std::ceil(20 * s));
    const QImage reference = editorDrawing(scene, s, pad);
    const double referenceBaseline = pad + sceneBox(scene).ascent * s;
    EXPECT_EQ(r.result.a, quint32(picture.width()));
    EXPECT_EQ(r.result.b, quint32(picture.height()));
    // The resolution is read from the decoded image, because onWhite paints into a new one that
    // does not take it over. At scale 1 it is 300 / 0.0254 = 11811 dots per metre, and the
    // tolerance of 1 covers rounding to whole numbers.
    EXPECT_NEAR(stamped.dotsPerMeterX(), 300 * scale / 0.0254, 1);
    EXPECT_NEAR(stamped.dotsPerMeterY(), 300 * scale / 0.0254, 1);
    EXPECT_NEAR(darkness(picture) / darkness(reference), 1.0, darknessTolerance) << scale;
    // Filled outlines against the editor's hinted glyphs: within a pixel or
    // two at print resolution.
    const double pixels = 1 + 0.3 * s;
    // The tolerance is 2.25 pixels at scale 1 and 3.5 at scale 2.
    const QRect got = inkBox(picture), want = inkBox(reference);
    EXPECT_NEAR(got.width(), want.width(), pixels) << scale;
    EXPECT_NEAR(got.height(), want.height(), pixels) << scale;
    // The two pictures have different margins, so each edge is measured from its own picture's
    // baseline before they are compared.
    EXPECT_NEAR(got.top() - r.result.baseline, want.top() - referenceBaseline, pixels) << scale;
    EXPECT_NEAR(got.bottom() - r.result.baseline, want.bottom() - referenceBaseline, pixels) << scale;
    EXPECT_FALSE(inkOnEdge(picture)) << scale;
    // With TQ_DUMP set, each call saves its picture and its reference. The counter is static and
    // goes up only in the second save, so a pair shares one number and later calls in the same run
    // do not overwrite it.
    if (qEnvironmentVariableIsSet("TQ_DUMP")) {
        static int n = 0;
        picture.save(QStringLiteral("/tmp/visual_%1.png").arg(n));
        reference.save(QStringLiteral("/tmp/visual_%1_ref.png").arg(n++));
    }
}

Rendered renderThrough(const QByteArray &viewState, int format, double scale)
{
    // The request goes to wherever the services point, so pointServicesHere must have been called
    // first. The tests read format 0 as PNG, 1 as SVG and 2 as EMF.
    return awaitRendered([&](RenderSuccess ok, RenderFailure failed) {
        VisualEquationCloudClient::instance().renderViewState(viewState, format, scale, ok, failed, nullptr);
    });
}

// A broken stream gets the client's error, never a picture.
void expectRefused(const QByteArray &stream)
{
    const Rendered refused = renderThrough(stream, 0, 1);
    EXPECT_FALSE(refused.ok);
    // A failure without a message would leave the user of the client with nothing to show, so the
    // text is checked as well.
    EXPECT_FALSE(refused.error.isEmpty());
}

// Single flipped bits anywhere in the stream: refused or a bounded picture.
void expectFlipsRefusedOrBounded(const QByteArray &good, unsigned seed, int runs)
{
    PictureOptions options;
    RenderedPicture out;
    std::string error;
    // The generator's sequence is fixed by the standard, so a seed gives the same flips on every
    // run and a failure can be repeated.
    std::mt19937 random(seed);
    for (int i = 0; i < runs; ++i) {
        // Each run starts from the good stream again, so exactly one bit differs from it.
        QByteArray flipped = good;
        // The remainder needs a stream that is not empty.
        const qsizetype at = qsizetype(random() % quint32(good.size()));
        // A draw of 3 gives the mask 0x08, which turns a byte 0x50 into 0x58.
        flipped[at] = char(flipped[at] ^ char(1 << (random() % 8)));
        // The renderer is called directly, without the host process. Many flips still leave a
        // readable stream, so success is allowed and only then is the size checked.
        if (renderVisualViewState(reinterpret_cast<const uint8_t *>(flipped.constData()), size_t(flipped.size()),
                                  options, out, error)) {
            EXPECT_LE(out.width, kMaxPictureSide);
            EXPECT_LE(out.height, kMaxPictureSide);
        }
    }
}

quint32 u32(const QByteArray &bytes, qsizetype at)
{
    // Low byte first: 0E 00 00 00 reads as 14. Going through quint8 matters where char is signed,
    // since 0x80 would otherwise widen to 0xFFFFFF80. Nothing checks the range here, so the caller
    // must make sure that at + 4 does not pass the end.
    return quint32(quint8(bytes[at])) | quint32(quint8(bytes[at + 1])) << 8 | quint32(quint8(bytes[at + 2])) << 16 |
           quint32(quint8(bytes[at + 3])) << 24;
}

// Gives each test its own host process, a formula and that formula's exported stream. The host is
// declared first, so it is constructed before the scene and destroyed after it.
class VisualViewStateTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp makes gtest skip the test body, so tests can rely on the host,
        // the scene and the stream. The host's output is printed to show why it has no port.
        ASSERT_GT(host.port, 0) << host.allOutput().constData();
        host.pointServicesHere();
        scene = fractionPlusRoot();
        ASSERT_TRUE(scene);
        stream = viewStateOf(*scene);
        ASSERT_FALSE(stream.isEmpty());
    }
    ServiceHostProcess host;
    std::shared_ptr<HostlessTypesetScene> scene;
    QByteArray stream;
};

TEST_F(VisualViewStateTest, PngAtBothScalesIsTheEditorsDrawingAtPrintResolution)
{
    const SceneBox box = sceneBox(*scene);
    for (double scale : {1.0, 2.0}) {
        const Rendered r = renderThrough(stream, 0, scale);
        expectEditorsInk(r, *scene, scale);
        // At least three times the pixels per point of the screen.
        EXPECT_GE(QImage::fromData(r.result.content, "PNG").height(), 3 * scale * (box.ascent + box.descent));
    }
}

// Ink the layout box does not hold, an italic f's overhang and a
// descender under a fraction bar, is in the picture in every format.
TEST_F(VisualViewStateTest, InkPastTheLayoutBoxIsInEveryFormat)
{
    // The fixture's formula has no such letters, so this test builds its own scene; the fixture
    // still provides the host.
    auto overhangs = createHostlessTypesetScene(installedEditorFontSet(mathFont()));
    ASSERT_TRUE(overhangs);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &t) { return makeTextModel(*overhangs, t, a); };
    auto letters = [&](const std::u16string &t) { return makePhraseModel({text(t)}); };
    using namespace EquationConstruct;
    ASSERT_TRUE(overhangs->cursor()->insertModel(makePhraseModelView(
        {text(u"f"), Fraction::makeModel(*overhangs, letters(u"x"), letters(u"y"), a, false), text(u"+jf")})));
    const QByteArray good = viewStateOf(*overhangs);
    // The PNG is checked against the editor first, and then serves as the reference for the SVG.
    expectEditorsInk(renderThrough(good, 0, 1), *overhangs, 1);

    const Rendered svg = renderThrough(good, 1, 1);
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    QSvgRenderer renderer(svg.result.content);
    ASSERT_TRUE(renderer.isValid());
    const double s = printScale(1);
    QImage raster(int(std::ceil(svg.result.a * s)), int(std::ceil(svg.result.b * s)), QImage::Format_RGB32);
    // A new QImage holds undefined pixels until it is filled.
    raster.fill(Qt::white);
    {
        // The inner scope ends the painter before the pixels are read.
        QPainter p(&raster);
        renderer.render(&p);
    }
    const QImage png = onWhite(QImage::fromData(renderThrough(good, 0, 1).result.content, "PNG"));
    EXPECT_NEAR(darkness(raster) / darkness(png), 1.0, 0.05);
    EXPECT_FALSE(inkOnEdge(raster));
    // The SVG's baseline is in points, so it is multiplied into pixels. The tolerance is one
    // point, 4.17 pixels.
    EXPECT_NEAR(svg.result.baseline * s, renderThrough(good, 0, 1).result.baseline, s);
    // The outside reader may return nothing, and then these checks are skipped.
    if (const auto outside = svgOfOutsideReader(svg.result.content, s)) {
        ASSERT_FALSE(outside->isNull());
        EXPECT_NEAR(darkness(*outside) / darkness(png), 1.0, 0.05);
        EXPECT_FALSE(inkOnEdge(*outside));
    }

    const Rendered emf = renderThrough(good, 2, 1);
    ASSERT_TRUE(emf.ok) << emf.error.toStdString();
    EXPECT_GE(emfDrawingRecords(emf.result.content), 5);
    // At 1200 units to the inch a point is 16.67 units, and the widths may differ by one point.
    EXPECT_NEAR(double(emf.result.a), svg.result.a * 1200.0 / 72, 1200.0 / 72);
    if (const auto outside = inkOfOutsideReader(emf.result.content, QStringLiteral("emf"))) {
        EXPECT_GT(*outside, 20);
    }
}

TEST_F(VisualViewStateTest, SvgRastersAlikeAndEmfHasPathsInItsFrame)
{
    const Rendered svg = renderThrough(stream, 1, 1);
    ASSERT_TRUE(svg.ok) << svg.error.toStdString();
    QSvgRenderer renderer(svg.result.content);
    ASSERT_TRUE(renderer.isValid());
    const QImage png = onWhite(QImage::fromData(renderThrough(stream, 0, 1).result.content, "PNG"));
    // The raster takes the PNG's size and the renderer fills it, so ink positions in the two
    // images can be compared directly.
    QImage raster(png.size(), QImage::Format_RGB32);
    raster.fill(Qt::white);
    {
        QPainter p(&raster);
        renderer.render(&p);
    }
    EXPECT_NEAR(darkness(raster) / darkness(png), 1.0, 0.1);
    // The horizontal and vertical offsets of the ink's top left corner are added, so 4 across and
    // 2 down is the most that passes in that proportion.
    EXPECT_LE((inkBox(raster).topLeft() - inkBox(png).topLeft()).manhattanLength(), 6);

    const Rendered emf = renderThrough(stream, 2, 1);
    ASSERT_TRUE(emf.ok) << emf.error.toStdString();
    const QByteArray &e = emf.result.content;
    // The size is asserted first because u32 reads the fixed offsets below without a check.
    ASSERT_GT(e.size(), 108);
    EXPECT_EQ(u32(e, 0), 1u);  // EMR_HEADER
    EXPECT_EQ(e.mid(40, 4), QByteArray(" EMF"));
    // An end record without a palette is 20 bytes long, so its type stands 20 bytes before the
    // end.
    EXPECT_EQ(u32(e, e.size() - 20), 14u);  // EMR_EOF
    // Path records between them: BEGINPATH (59) and FILLPATH (62).
    int beginPaths = 0, fills = 0;
    // The second field of a record is its size, so the header's own size is the offset of the
    // record after it. The loop goes on only while a whole type and size can be read.
    for (qsizetype at = u32(e, 4); at + 8 <= e.size();) {
        const quint32 type = u32(e, at), size = u32(e, at + 4);
        beginPaths += type == 59;
        fills += type == 62;
        // A record cannot be shorter than its type and size, and a size of 0 would keep the loop
        // at the same place for ever.
        if (size < 8)
            break;
        at += size;
    }
    EXPECT_GE(beginPaths, 5);  // a, b, +, x and the sign at least
    EXPECT_GE(fills, 5);
    // 1200 dpi: the picture is the drawing's size in points x 1200 / 72, and
    // as wide as the SVG's.
    EXPECT_NEAR(double(emf.result.a), svg.result.a * 1200.0 / 72, 1200.0 / 72);
}

TEST(VisualViewStateHostile, BrokenStreamsAreRefusedOrBounded)
{
    auto scene = fractionPlusRoot();
    ASSERT_TRUE(scene);
    const QByteArray good = viewStateOf(*scene);
    const auto *data = reinterpret_cast<const uint8_t *>(good.constData());
    PictureOptions options;
    RenderedPicture out;
    std::string error;
    // The untouched stream has to render, or the refusals below would prove nothing.
    ASSERT_TRUE(renderVisualViewState(data, size_t(good.size()), options, out, error)) << error;

    // Every prefix is refused; flipped bytes are refused or give a bounded picture.
    for (qsizetype n = 0; n < good.size(); ++n) {
        // The message is cleared each time, so one left from an earlier prefix cannot satisfy the
        // check. Length 0, the empty stream, is among the prefixes.
        error.clear();
        EXPECT_FALSE(renderVisualViewState(data, size_t(n), options, out, error)) << n;
        EXPECT_FALSE(error.empty()) << n;
    }
    expectFlipsRefusedOrBounded(good, 45, 2000);

    // Rows nested 10,000 deep, counts past the body, undefined outlines, bad path verbs.
    const QByteArray head = good.left(good.indexOf(char(46)));
    // The head ends before the first byte 46, which is 0x2e, and each of the four streams puts its
    // own 0x2e record in that place.
    QByteArray deep = head;
    // The 10,000 copies of 8 bytes add 80,000 bytes. A reader that recursed for every row without
    // a limit could run out of stack.
    for (int i = 0; i < 10000; ++i)
        deep += QByteArray::fromHex("2e01500200000250") ;
    // Nothing follows the count, so it has to be held against the bytes left before anything is
    // read or reserved for it.
    QByteArray pastBody = head + QByteArray::fromHex("2effffffffff7f");
    // Zero bytes are given as a length and a fill, since a C string would end at the first one.
    // Adjacent hex literals join into one string before fromHex sees them.
    QByteArray undefinedOutline = head + QByteArray::fromHex("2e015002000000020150") + QByteArray(29, '\0') +
                                  QByteArray::fromHex("05" "0363") + QByteArray(16, '\0') + QByteArray::fromHex("00");
    QByteArray badVerb = head + QByteArray::fromHex("2e015002000000020150") + QByteArray(29, '\0') +
                         QByteArray::fromHex("07" "020509" "0000000000") + QByteArray::fromHex("00");
    for (const QByteArray &bytes : {deep, pastBody, undefinedOutline, badVerb}) {
        error.clear();
        EXPECT_FALSE(renderVisualViewState(reinterpret_cast<const uint8_t *>(bytes.constData()), size_t(bytes.size()),
                                           options, out, error));
        EXPECT_FALSE(error.empty());
    }
}

// Integrals, big operators, limits and matrices through the route: the
// picture is the editor's; a record that cannot be replayed is refused.
TEST_F(VisualViewStateTest, OperatorsLimitsAndMatricesArePicturedAndBrokenOnesRefused)
{
    auto operators = createHostlessTypesetScene(installedEditorFontSet(mathFont()));
    ASSERT_TRUE(operators);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &s) { return makeTextModel(*operators, s, a); };
    auto letters = [&](const std::u16string &s) { return makePhraseModel({text(s)}); };
    using namespace EquationConstruct;
    const TypesetScene &s = *operators;
    operators->cursor()->insertModel(makePhraseModelView(
        {text(u""), Integral_SNWithMainSlot::makeModel(s, 0x222B, letters(u"f"), letters(u"0"), letters(u"1"), a, false),
         text(u"+"), BigOperator_SNWithMainSlot::makeModel(s, 0x2211, letters(u"k"), letters(u"n"), letters(u"k=1"), a, true),
         text(u"+"), Limit::makeModel(s, letters(u"x"), letters(u"0"), a), text(u"+"),
         Matrix::makeModel(s, {letters(u"a"), letters(u"b"), letters(u"c"), letters(u"d")}, 2, 2, EquationModel::Paren, a),
         text(u"")}));
    // The stream is exported once the formula is in place; the same bytes serve for the good
    // picture and, in copies, for the damaged ones.
    const QByteArray good = viewStateOf(*operators);
    expectEditorsInk(renderThrough(good, 0, 2), *operators, 2, 0.05);

    // The integral's record with its sign's advance made infinite.
    std::shared_ptr<Integral_SNWithMainSlot> integral;
    // The view itself is looked up so that its own numbers can be searched for in the stream,
    // which avoids a fixed offset that would move with any change to the formula.
    for (const auto &child : operators->rootPile->row(0)->childViews())
        if (auto i = std::dynamic_pointer_cast<Integral_SNWithMainSlot>(child))
            integral = i;
    ASSERT_TRUE(integral);
    // Advance and inkTop stand next to each other in the record. Searching for both, 8 bytes,
    // makes a chance match elsewhere less likely than searching for one float.
    QByteArray metrics(8, '\0');
    std::memcpy(metrics.data(), &integral->sign.advance, 4);
    std::memcpy(metrics.data() + 4, &integral->sign.inkTop, 4);
    const qsizetype advance = good.indexOf(metrics);
    // indexOf gives -1 when the bytes are not found, which fails here before replace is given a
    // bad position.
    ASSERT_GT(advance, 0);
    QByteArray broken = good;
    // These bytes are 0x7F800000, low byte first, which is positive infinity. Four bytes replace
    // four, so everything after them keeps its place.
    broken.replace(advance, 4, QByteArray::fromHex("0000807f"));
    expectRefused(broken);

    // Flipped bits anywhere in these records: refused or a bounded picture.
    expectFlipsRefusedOrBounded(good, 55, 1000);
}

// (x/2) and cases over a brace, through the route: drawn as the editor draws
// them; the same stream with the brace width not a number is refused.
TEST(VisualViewStateFences, FencesAndCasesAreDrawnAndABadBraceWidthIsRefused)
{
    // This test does not use the fixture, so it starts a host and points the services at it before
    // any render.
    ServiceHostProcess host;
    ASSERT_GT(host.port, 0) << host.allOutput().constData();
    host.pointServicesHere();
    auto scene = createHostlessTypesetScene(installedEditorFontSet(mathFont()));
    ASSERT_TRUE(scene);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &s) { return makeTextModel(*scene, s, a); };
    auto letters = [&](const std::u16string &s) { return makePhraseModel({text(s)}); };
    using namespace EquationConstruct;
    // The cells go in row by row, a value and then its condition: 1 for x>0, then 0 for x≤0.
    EquationModel::Cases cases;
    for (const char16_t *cell : {u"1", u"x>0", u"0", u"x\u22640"})
        *cases.add_child() = letters(cell);
    *cases.mutable_attribute() = TextAttribute::toModel(*scene, a);
    EquationModel::View casesNode;
    casesNode.set_view_type(EquationModel::ViewType_Cases);
    // PackFrom serialises the message as it stands, so the cells and the attribute have to be set
    // before it.
    casesNode.mutable_content()->PackFrom(cases);
    const auto half = Fraction::makeModel(*scene, letters(u"x"), letters(u"2"), a, false);
    ASSERT_TRUE(scene->cursor()->insertModel(makePhraseModelView(
        {text(u""), PartitionBox::makeModel(*scene, "parenleft", "parenright", makePhraseModel({text(u""), half, text(u"")}), a),
         text(u"+"), HorizontalBrace::makeModel(*scene, makePhraseModel({text(u""), casesNode, text(u"")}), letters(u"n"), false, a),
         text(u"")})));
    const QByteArray stream = viewStateOf(*scene);
    expectEditorsInk(renderThrough(stream, 0, 2), *scene, 2, 0.05);

    // The brace width is the float after the Cases record's 'P'.
    std::shared_ptr<Cases> made;
    // The cases sit one level down, in the main slot of the brace, so the search goes through the
    // row's constructs and then through that slot.
    for (const auto &v : scene->rootPile->row(0)->childViews())
        if (auto brace = std::dynamic_pointer_cast<HorizontalBrace>(v))
            for (const auto &w : brace->mainSlot()->childViews())
                if (auto c = std::dynamic_pointer_cast<Cases>(w))
                    made = c;
    ASSERT_TRUE(made);
    const float width = made->braceWidth, nan = NAN;
    const QByteArray widthBytes(reinterpret_cast<const char *>(&width), 4);
    // The letter in front narrows the search to a float that follows a 'P'.
    const qsizetype at = stream.indexOf(QByteArray("P") + widthBytes);
    ASSERT_GE(at, 0);
    QByteArray broken = stream;
    // The match begins at the 'P', so the float starts one byte later: a match at 40 puts the
    // width in bytes 41 to 44.
    broken.replace(at + 1, 4, QByteArray(reinterpret_cast<const char *>(&nan), 4));
    expectRefused(broken);
}

// Accents, arrows with slots and binomials through the route: drawn as the
// editor draws them, and a record whose numbers are not finite refused.
TEST_F(VisualViewStateTest, MarksArrowsAndBinomialsAreDrawnAndBrokenRecordsRefused)
{
    auto marks = createHostlessTypesetScene(installedEditorFontSet(mathFont()));
    ASSERT_TRUE(marks);
    const TextAttribute a = TypesetScene::defaultAttribute();
    auto text = [&](const std::u16string &s) { return makeTextModel(*marks, s, a); };
    auto letters = [&](const std::u16string &s) { return makePhraseModel({text(s)}); };
    using namespace EquationConstruct;
    ASSERT_TRUE(marks->cursor()->insertModel(makePhraseModelView(
        {text(u""), Accent::makeModel(*marks, u'\u0302', letters(u"f"), a), text(u"="),
         SingleArrowWithUpAndBottomSlot::makeModel(*marks, letters(u"n"), letters(u"x"), a, false, true),
         text(u""), Binomial::makeModel(*marks, letters(u"n"), letters(u"k"), a), text(u"")})));
    const QByteArray good = viewStateOf(*marks);
    expectEditorsInk(renderThrough(good, 0, 2), *marks, 2);

    // The accent's attachment point, the first float after its 'P', made NaN.
    const auto accent = std::dynamic_pointer_cast<Accent>(marks->rootPile->row(0)->firstText()->nextConstruct());
    // The phrase opens with an empty text run, so the construct after it is the accent; the cast
    // gives null for any other kind.
    ASSERT_TRUE(accent);
    char attachment[4];
    std::memcpy(attachment, &accent->attachmentX, 4);
    // The float's bytes are taken from memory as they are, and the first place in the stream that
    // holds them is used.
    const qsizetype at = good.indexOf(QByteArray(attachment, 4));
    ASSERT_GT(at, 0);
    QByteArray broken = good;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // The two arrays share their bytes until data() is called for writing; broken then gets its
    // own copy and good stays as it was.
    std::memcpy(broken.data() + at, &nan, 4);
    expectRefused(broken);
}

} // namespace
