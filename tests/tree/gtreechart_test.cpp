#include "tree/gtreechart.h"

#include "database/gfamily.h"
#include "database/gmankind.h"
#include "database/gperson.h"
#include "platform/gui/igraphiccontext.h"
#include "tree/layout/gtreesettings.h"

#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

const QColor white(255, 255, 255);
const QColor red(255, 0, 0);
const QColor black(0, 0, 0);
const QColor green(0, 255, 0);
const QColor darkGrey(131, 131, 131);
const QColor darkCyan(0, 146, 170);
const QColor paleGrey(204, 204, 204);

// A database of a root (a man, current and root) with his wife and two children, drawn into an
// image with the chart's origin at (20, 20) at zoom 1.
class TreePicture : public testing::Test {
protected:
    void SetUp() override
    {
        GTreeSettings::restoreDefaults();
        root = mankind.getRootPerson();
        root->setName("Root");
        root->setFirstName("Hans ~Peter");
        root->setSex(GPerson::male);
        root->setBirthDate(GDate(5, 3, 1890));
        root->setDeathDate(GDate(1, 1, 1950));
        ASSERT_TRUE(mankind.addPartner());
        wife = root->getPartnership(1)->getOtherPartner(root);
        wife->setName("Wife");
        wife->setSex(GPerson::female);
        ASSERT_TRUE(mankind.addChild(1));
        ASSERT_TRUE(mankind.addChild(1));
        mankind.setCurrentPerson(root);
        chart.setChartOrigin(origin);
    }
    void TearDown() override { GTreeSettings::restoreDefaults(); }

    void paint()
    {
        ASSERT_TRUE(chart.rebuild());
        image.fill(Qt::magenta);
        IGraphicContext context(image);
        chart.paint(context, IRectangle(0, 0, image.width() - 1, image.height() - 1));
    }
    void print()
    {
        ASSERT_TRUE(chart.rebuild());
        image.fill(Qt::white);
        IGraphicContext context(image);
        // The page's corner at (-60, -60): the chart stands where the screen shows it.
        chart.printout().printPage(context, IRectangle(-60, -60, image.width() - 61, image.height() - 61), 1.0, 1.0);
    }

    // The colour at a chart point, and at the box of a person.
    QColor at(IPoint chartPoint) const
    {
        return image.pixelColor(chartPoint.x + origin.x, image.height() - 1 - (chartPoint.y + origin.y));
    }
    GTreeBox boxOf(const GPerson* person) const
    {
        return chart.layout().boxes()[std::size_t(chart.layout().firstBoxOf(person))];
    }
    int halfWidth() const { return chart.layout().boxWidth() / 2; }
    int halfHeight() const { return chart.layout().boxHeight() / 2; }
    // Pixels inside a person's box (its outline and round corners left out) in the rows between two chart y values
    // relative to the box centre that match a test.
    int countIn(const GPerson* person, int lowY, int highY, const std::function<bool(QColor)>& match) const
    {
        const GTreeBox box = boxOf(person);
        int count = 0;
        for (int y = lowY; y <= highY; ++y)
            for (int x = box.x - halfWidth() + 8; x <= box.x + halfWidth() - 8; ++x)
                count += match(at({x, box.y + y})) ? 1 : 0;
        return count;
    }

    GMankind mankind;
    GTreeChart chart{mankind};
    GPerson* root = nullptr;
    GPerson* wife = nullptr;
    const IPoint origin{60, 60};
    QImage image{800, 400, QImage::Format_RGB32};
};

TEST_F(TreePicture, OutlinesShowRootCurrentAndWomen)
{
    paint();
    const GTreeBox husband = boxOf(root);
    const GTreeBox spouse = boxOf(wife);
    // The root's outline is in the emphasis colour, everybody else's in the boxes colour.
    EXPECT_EQ(at({husband.x - halfWidth(), husband.y}), red);
    EXPECT_EQ(at({spouse.x - halfWidth(), spouse.y}), darkCyan);
    // The current person stands in a shaded band 4 wide, its box filled with the background.
    EXPECT_EQ(at({husband.x, husband.y + halfHeight() + 4}), red);
    EXPECT_EQ(at({spouse.x, spouse.y + halfHeight() + 4}), white);
    int shaded = 0;
    for (int x = husband.x - halfWidth() - 3; x < husband.x - halfWidth(); ++x)
        for (int y = husband.y - 4; y <= husband.y + 4; ++y)
            shaded += at({x, y}) == red ? 1 : 0;
    EXPECT_GT(shaded, 0);
    EXPECT_LT(shaded, 27);
    // Women's boxes have round corners, men's square ones.
    EXPECT_EQ(at({husband.x - halfWidth(), husband.y - halfHeight()}), red);
    EXPECT_EQ(at({spouse.x - halfWidth(), spouse.y - halfHeight()}), white);
    EXPECT_EQ(at({spouse.x - halfWidth(), spouse.y}), darkCyan);

    // Another current person moves the halo.
    mankind.setCurrentPerson(wife);
    paint();
    EXPECT_EQ(at({husband.x, husband.y + halfHeight() + 4}), white);
    EXPECT_EQ(at({spouse.x, spouse.y + halfHeight() + 4}), red);
}

TEST_F(TreePicture, DetailBitsChooseTheTextLines)
{
    // Texts are drawn smoothly: a text pixel is a blend of its colour with the white box.
    const auto drawn = [](QColor color) { return color != white; };
    const auto reddish = [](QColor color) { return color.red() > 200 && color.green() < 100; };
    const auto cyanish = [](QColor color) { return color.red() < 100 && color.green() > 100; };
    struct Case {
        std::uint8_t detail;
        bool givenNames;
        bool dates;
    };
    for (const Case test : {Case{0, false, false}, Case{1, true, false}, Case{2, false, true}, Case{3, true, true}}) {
        SCOPED_TRACE(int(test.detail));
        GTreeSettings::setDetailFlags(test.detail, 7);
        paint();
        const int third = chart.layout().boxHeight() / 3;
        const int h = halfHeight();
        // The root's texts are in the emphasis colour; everybody else's in the texts colour.
        EXPECT_GT(countIn(root, h - third + 1, h - 2, reddish), 0);
        EXPECT_EQ(countIn(root, h - third + 1, h - 2, cyanish), 0);
        EXPECT_EQ(countIn(root, -third / 2, third / 2 - 1, drawn) > 0, test.givenNames);
        EXPECT_EQ(countIn(root, -h + 2, -h + third - 2, drawn) > 0, test.dates);
        EXPECT_GT(countIn(wife, h - third + 1, h - 2, cyanish), 0);
        // The wife has no first names and no dates: only her surname line is ever drawn.
        EXPECT_EQ(countIn(wife, -h + 2, third / 2 - 1, drawn), 0);
    }
}

TEST_F(TreePicture, SheetLookPaintsTheBackgroundAroundAFramedSheet)
{
    GTreeSettings::setTreeColor(GTreeSettings::backgroundColor, 6);  // yellow
    paint();
    EXPECT_EQ(at({-10, -10}), white);  // without the sheet the background colour shows only...
    const GTreeBox husband = boxOf(root);
    EXPECT_EQ(at({husband.x, husband.y}), QColor(255, 255, 0));  // ...inside the current box

    GTreeSettings::setDetailFlags(GTreeSettings::detailSheet, 0);
    paint();
    const int margin = chart.layout().boxHeight();
    EXPECT_EQ(at({-margin - 2, 0}), darkGrey);
    EXPECT_EQ(at({-margin, 0}), paleGrey);
    EXPECT_EQ(at({-margin + 2, 0}), QColor(255, 255, 0));
}

TEST_F(TreePicture, LineStylesAndTheLinesColour)
{
    GTreeSettings::setTreeColor(GTreeSettings::linesColor, 4);
    paint();
    const GTreeLayout& layout = chart.layout();
    const GConnectionRecord record = layout.recordAt(0);
    ASSERT_EQ(record.childCount(), 2u);
    const GTreeBox first = layout.boxes()[record.child(0)];
    const GTreeBox partner = layout.boxes()[record.partner2];
    // Bus lines: a bar 15 below the start point, which lies 5 below the partners' boxes.
    const int barY = partner.y - halfHeight() - 5 - 15;
    EXPECT_EQ(at({first.x + 10, barY}), green);
    // Each child line ends in an arrowhead 4 above the child's box.
    EXPECT_EQ(at({first.x, first.y + halfHeight() + 5}), green);
    // Rings between the partners.
    EXPECT_EQ(at({partner.x - layout.coupleSpacing() / 2, partner.y - 1}), green);

    GTreeSettings::setLineStyle(GTreeSettings::fannedLines);
    paint();
    EXPECT_EQ(at({first.x + 10, barY}), white);
    EXPECT_EQ(at({first.x, first.y + halfHeight() + 5}), green);
}

TEST_F(TreePicture, APersonStandingTwiceAtOnePlaceIsDrawnOnce)
{
    // With the root's brothers and sisters shown, his mother stands beside his father both as an
    // ancestor and as the partner whose children are drawn. Both parents have the same texts, so
    // her box must look like his: a text drawn twice over itself comes out darker.
    ASSERT_TRUE(mankind.addParents("Parent", "Parent"));
    GFamily* parents = root->getParentFamily();
    ASSERT_NE(parents, nullptr);
    const GPerson* father = parents->getPartner(1);
    const GPerson* mother = parents->getPartner(2);
    image = QImage(1000, 600, QImage::Format_RGB32);
    // The first text a process draws in a face comes out a shade darker while the toolkit fills its
    // glyph cache: the second picture is the one to compare.
    paint();
    paint();
    ASSERT_TRUE(chart.layout().isSiblingMode());
    const GTreeBox fatherBox = boxOf(father);
    const GTreeBox motherBox = boxOf(mother);
    ASSERT_EQ(fatherBox.y, motherBox.y);
    int differing = 0;
    int text = 0;
    for (int y = -halfHeight() + 2; y <= halfHeight() - 2; ++y)
        for (int x = -halfWidth() + 8; x <= halfWidth() - 8; ++x) {
            const QColor mine = at({motherBox.x + x, motherBox.y + y});
            differing += mine != at({fatherBox.x + x, fatherBox.y + y}) ? 1 : 0;
            text += mine != white ? 1 : 0;
        }
    EXPECT_GT(text, 0);
    EXPECT_EQ(differing, 0);
}

TEST_F(TreePicture, PrintingDrawsEverythingBlackWithoutHaloOrSheet)
{
    GTreeSettings::setDetailFlags(GTreeSettings::detailSheet, 0);
    print();
    const GTreeBox husband = boxOf(root);
    const GTreeBox spouse = boxOf(wife);
    EXPECT_EQ(at({husband.x - halfWidth(), husband.y}), black);
    EXPECT_EQ(at({spouse.x - halfWidth(), spouse.y}), black);
    EXPECT_EQ(at({husband.x, husband.y + halfHeight() + 4}), white);
    EXPECT_EQ(at({-chart.layout().boxHeight(), 0}), white);
    int coloured = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor color = image.pixelColor(x, y);
            coloured += color.red() != color.green() || color.green() != color.blue() ? 1 : 0;
        }
    EXPECT_EQ(coloured, 0);
}

// A strip painted alone shows, inside the strip, what a painting of the whole shows there: a box, a
// halo, a line or an arrowhead that reaches into the strip from outside is drawn, at every zoom and
// whichever way the tree stands. Both paint onto images of one size, which clip them alike.
TEST_F(TreePicture, AStripPaintedAloneMatchesThePaintingOfTheWhole)
{
    ASSERT_TRUE(mankind.addParents("Father", "Mother"));   // hidden below: a marker above the root
    GPerson* son = root->getPartnership(1)->getChild(1);
    mankind.setCurrentPerson(son);
    ASSERT_TRUE(mankind.addPartner());
    ASSERT_TRUE(mankind.addChild(1));                       // hidden below: an arrowhead under the son's couple
    mankind.setCurrentPerson(root);
    GTreeSettings::setGenerationLimit(GTreeSettings::ancestorLimitValue, 0);
    GTreeSettings::setGenerationLimit(GTreeSettings::descendantLimitValue, 1);
    chart.setChartOrigin({30, 40});
    for (const std::uint8_t vertical : {1, 0}) {
        GTreeSettings::setVertical(vertical);
        for (const double zoom : {1.0, 0.9, 0.77, 0.7, 0.5, 0.33}) {
            chart.setZoom(zoom);
            paint();
            const QImage whole = image;
            for (const bool across : {false, true}) {
                const int extent = across ? image.width() : image.height();
                for (int start = 0; start < extent; start += 2) {
                    const int end = std::min(start + 4, extent - 1);
                    const IRectangle strip = across ? IRectangle(start, 0, end, image.height() - 1)
                                                    : IRectangle(0, start, image.width() - 1, end);
                    image.fill(Qt::magenta);
                    {
                        IGraphicContext context(image);
                        chart.paint(context, strip);
                    }
                    for (int y = strip.minY; y <= strip.maxY; ++y)
                        for (int x = strip.minX; x <= strip.maxX; ++x)
                            if (image.pixel(x, image.height() - 1 - y) != whole.pixel(x, image.height() - 1 - y)) {
                                ADD_FAILURE() << "zoom " << zoom << (vertical ? " vertical" : " horizontal")
                                              << ", strip from " << start << (across ? " across" : " up")
                                              << ": pixel (" << x << ", " << y << ") differs";
                                return;
                            }
                }
            }
        }
    }
}

TEST_F(TreePicture, ZoomOriginAndCentring)
{
    ASSERT_TRUE(chart.rebuild());
    // The rebuild hands the generations that exist to the status line.
    EXPECT_EQ(GTreeSettings::getGenerationLimit(GTreeSettings::ancestorGenerationsValue), 0);
    EXPECT_EQ(GTreeSettings::getGenerationLimit(GTreeSettings::descendantGenerationsValue), 1);
    const ISize size = chart.getTreeSize();
    for (const double odd : {std::nan(""), 0.0, 0.05, 1.5, -1.0}) {
        chart.setZoom(odd);
        EXPECT_EQ(chart.getZoom(), 1.0);
    }
    chart.setZoom(0.5);
    EXPECT_EQ(chart.canvasSize({200, 100}), (ISize{200 + size.width / 2, 100 + size.height / 2}));
    const GTreeBox husband = boxOf(root);
    EXPECT_EQ(chart.centringPoint(), (IPoint{60 + husband.x / 2, 60 + husband.y / 2}));
    EXPECT_EQ(chart.hitTest(chart.centringPoint()), root);
    const IRectangle area = chart.canvasAreaOf(wife);
    EXPECT_EQ(chart.hitTest(area.center()), wife);
    EXPECT_TRUE(chart.canvasAreaOf(nullptr).isEmpty());
}

} // namespace
