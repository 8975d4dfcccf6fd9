// Parameter, title and date-and-time plates, the title length limit and width fitting.
#include "OverlayTestSupport.h"

#include "overlay/OverlayFonts.h"
#include "overlay/DateTimeLayer.h"
#include "overlay/ParameterLayer.h"
#include "overlay/TitleLayer.h"

#include <cmath>

using namespace orbalo;

namespace {

// The plate is designed at 320 by 120, so a width of 160 gives a scale of 0.5 for the inner frames
// and both font sizes. The y axis points up: the caption box ends at 42.5 + 17.5 = 60, the top
// edge of the halved plate, and the value box lies below it.
TEST(ParamPlate, ScalesCaptionAndValueWithItsWidth)
{
    auto plate = ParameterLayer::getNewLayer();
    expectRect(plate->frame(), {0, 0, 320, 120});
    EXPECT_EQ(plate->parameterValue(), QStringLiteral("--"));
    // The plate's own x of 233 must not turn up in the frames checked next, because the inner
    // layers are placed in the plate's coordinates.
    plate->setFrame({233, 0, 160, 60});
    expectRect(plate->backgroundLayer()->frame(), {0, 0, 160, 60});
    expectRect(plate->paramNameLayer()->frame(), {10, 42.5, 150, 17.5});
    expectRect(plate->paramValueLayer()->frame(), {10, 12, 150, 25});
    EXPECT_DOUBLE_EQ(plate->paramNameLayer()->fontSize(), 12);
    EXPECT_DOUBLE_EQ(plate->paramValueLayer()->fontSize(), 18);
    EXPECT_EQ(plate->paramNameLayer()->alignmentMode(), TextAlignment::Left);
    EXPECT_EQ(plate->paramValueLayer()->alignmentMode(), TextAlignment::Right);
    EXPECT_EQ(plate->paramValueLayer()->shadowOpacity(), 1.0);
}

// Layout 1 is the vertical one. Only the artwork behind the texts goes away, so the caption has to
// stay visible.
TEST(ParamPlate, VerticalLayoutHidesOnlyTheBackground)
{
    auto plate = ParameterLayer::getNewLayer();
    plate->updateThemeType(2, 1);
    EXPECT_TRUE(plate->backgroundLayer()->isHidden());
    EXPECT_FALSE(plate->paramNameLayer()->isHidden());
    EXPECT_EQ(plate->meterThemeType(), 2);
    // Layout 5 stands for a number other than 1. The background has to come back, so the hidden
    // state must be set again on each call and not just switched on once.
    plate->updateThemeType(2, 5);
    EXPECT_FALSE(plate->backgroundLayer()->isHidden());
}

// The components run from 0 to 255. The middle value 51 matters here, since a setter that only
// told none from full could not produce it.
TEST(ParamPlate, CaptionColourOnTheByteScale)
{
    auto plate = ParameterLayer::getNewLayer();
    plate->setParamNameColor(255, 51, 0);
    EXPECT_EQ(plate->paramNameLayer()->foregroundColor(), QColor(255, 51, 0));
}

// The copy takes over texts, theme type and layout but not the frame: the source is 160 by 60,
// while the copy starts at the design size of 320 by 120 and is sized by its user.
TEST(ParamPlate, ExportCopyHasTextsThemeAndItsOwnLayout)
{
    auto plate = ParameterLayer::getNewLayer();
    plate->setParameterName(QStringLiteral("Distance"));
    plate->setParameterValue(QStringLiteral("12.3 km"));
    plate->updateThemeType(1, 1);
    plate->setFrame({0, 0, 160, 60});
    auto copy = plate->copyLayerToExport();
    EXPECT_EQ(copy->parameterName(), QStringLiteral("Distance"));
    EXPECT_EQ(copy->parameterValue(), QStringLiteral("12.3 km"));
    EXPECT_EQ(copy->themeParamLayout(), 1);
    EXPECT_EQ(copy->meterThemeType(), 1);
    EXPECT_TRUE(copy->backgroundLayer()->isHidden());
    expectRect(copy->frame(), {0, 0, 320, 120});
    EXPECT_EQ(copy->paramValueLayer()->fontName(), QStringLiteral("HelveticaNeue"));
    // The two sides are stretched differently to show which one sets the scale. The width gives
    // 400 / 320 = 1.25 and a value font of 36 * 1.25 = 45, while the height would give 135 / 120 =
    // 1.125 and 40.5.
    copy->setFrame({0, 0, 400, 135});
    EXPECT_NEAR(copy->paramValueLayer()->fontSize(), 45, 1e-4);
    // Writing to the copy must leave the source alone, which fails if the two plates share a text
    // layer.
    copy->setParameterValue(QStringLiteral("99.9 km"));
    EXPECT_EQ(plate->parameterValue(), QStringLiteral("12.3 km"));
}

// This plate scales by its height, unlike the parameter plate: 45 / 50 = 0.9, although the width
// grows from 1200 to 1280. The date box of 20, 8, 260, 29 becomes 18, 7.2, 234, 26.1, and the font
// goes from 34 to 30.6.
TEST(DateTimePlate, ScalesWithItsHeight)
{
    auto plate = DateTimeLayer::getNewLayer();
    expectRect(plate->frame(), {0, 0, 1200, 50});
    plate->setFrame({466, 120, 1280, 45});
    expectRect(plate->dateLayer()->frame(), {18, 7.2, 234, 26.1}, 1e-4);
    expectRect(plate->timeLayer()->frame(), {270, 7.2, 234, 26.1}, 1e-4);
    EXPECT_NEAR(plate->dateLayer()->fontSize(), 30.6, 1e-4);
    EXPECT_NEAR(plate->timeLayer()->fontSize(), 30.6, 1e-4);
    plate->setDateString(QStringLiteral("2024/06/01"));
    plate->setTimeString(QStringLiteral("10:00:00"));
    // Type and layout get different numbers, so a copy that swapped the two would fail below.
    plate->updateThemeType(2, 3);
    auto copy = plate->copyLayerToExport();
    EXPECT_EQ(copy->dateString(), QStringLiteral("2024/06/01"));
    EXPECT_EQ(copy->timeString(), QStringLiteral("10:00:00"));
    EXPECT_EQ(copy->meterThemeType(), 2);
    EXPECT_EQ(copy->themeParamLayout(), 3);
}

// The title shows only when showTitle is on and the text is not empty. The hidden state is worked
// out in setTitle and updateHidden, while setShowTitle(true) merely stores the flag, so a caller
// has to follow it with one of those two.
TEST(TitlePlate, VisibilityFollowsTextAndShowTitle)
{
    auto title = TitleLayer::getNewLayer();
    expectRect(title->frame(), {0, 0, 1200, 200});
    expectRect(title->textLayer()->frame(), {20, 60, 1160, 80});
    EXPECT_DOUBLE_EQ(title->textLayer()->fontSize(), 54);
    // The formatter's limit equals the width of the text box, 1200 less 20 on each side. If one
    // changes without the other, accepted titles no longer match the room they have.
    EXPECT_DOUBLE_EQ(title->titleFormatter().maxWidth(), 1160);

    title->setTitle(QStringLiteral("Ride"));
    EXPECT_TRUE(title->isHidden()); // showTitle starts false
    title->setShowTitle(true);
    EXPECT_TRUE(title->isHidden());
    title->updateHidden();
    EXPECT_FALSE(title->isHidden());
    // An empty text hides the plate even with showTitle on, and the next text brings it back
    // without a call to updateHidden.
    title->setTitle(QString());
    EXPECT_TRUE(title->isHidden());
    title->setTitle(QStringLiteral("Ride"));
    EXPECT_FALSE(title->isHidden());
    title->setShowTitle(false);
    title->setTitle(QStringLiteral("Other"));
    EXPECT_TRUE(title->isHidden());
}

TEST(TitlePlate, ThemeArtworkAndVerticalLayout)
{
    auto title = TitleLayer::getNewLayer();
    title->updateThemeType(1, 0);
    EXPECT_EQ(title->backgroundLayer()->contentsName(), QStringLiteral("til_zentra_title_000_B.png"));
    title->updateThemeType(9, 1); // unknown type: artwork unchanged, type stored
    EXPECT_EQ(title->backgroundLayer()->contentsName(), QStringLiteral("til_zentra_title_000_B.png"));
    EXPECT_EQ(title->meterThemeType(), 9);
    // The layout is applied even though the type was unknown, so the two arguments take effect
    // independently.
    EXPECT_TRUE(title->backgroundLayer()->isHidden());
    EXPECT_FALSE(title->textLayer()->isHidden());
    // Half the design width halves everything inside: 20, 60, 1160, 80 becomes 10, 30, 580, 40 and
    // the font 54 becomes 27. The plate's y of 420 has no part in it.
    title->setFrame({0, 840 * 0.5, 600, 100});
    expectRect(title->textLayer()->frame(), {10, 30, 580, 40});
    EXPECT_DOUBLE_EQ(title->textLayer()->fontSize(), 27);
}

TEST(TitlePlate, ExportCopyShowsTheSameTitle)
{
    auto title = TitleLayer::getNewLayer();
    // With the flag set before the text, setTitle already finds showTitle on and the source is
    // visible without updateHidden.
    title->setShowTitle(true);
    title->setTitle(QStringLiteral("Coast road"));
    title->setTextColor(Qt::white);
    title->updateThemeType(2, 0);
    auto copy = title->copyLayerToExport();
    EXPECT_EQ(copy->title(), QStringLiteral("Coast road"));
    EXPECT_TRUE(copy->showTitle());
    // Nobody calls updateHidden on the copy, so copyLayerToExport has to hand it over already
    // visible.
    EXPECT_FALSE(copy->isHidden());
    EXPECT_EQ(copy->meterThemeType(), 2);
    EXPECT_EQ(copy->textLayer()->foregroundColor(), QColor(Qt::white));
}

// The limit depends on the font in use, so the test finds the longest accepted row of W's by trial
// instead of naming a length.
TEST(TitleFormatter, AcceptsTitlesUpToTheWidthAtTheTitleLineHeight)
{
    TitleFieldFormatter formatter;
    formatter.setMaxWidth(1160);
    QString text;
    while (formatter.isPartialStringValid(text + QLatin1Char('W'))) {
        text += QLatin1Char('W');
        // A formatter that accepted everything would keep the loop running forever; this ends the
        // test at 200 letters.
        ASSERT_LT(text.size(), 200);
    }
    EXPECT_GT(text.size(), 5);
    // The two checks enclose the limit from both sides: the last accepted text is within 1160 and
    // one more W is beyond it.
    EXPECT_LE(TitleFieldFormatter::widthAtTitleLineHeight(text), 1160.0f);
    EXPECT_GT(TitleFieldFormatter::widthAtTitleLineHeight(text + QLatin1Char('W')), 1160.0f);
    // Deleting is accepted while the result fits; narrow letters fit more.
    EXPECT_TRUE(formatter.isPartialStringValid(text.left(text.size() - 1)));
    EXPECT_TRUE(formatter.isPartialStringValid(QString()));
    // This has five letters more than the row of W's, so a limit that counted characters would
    // refuse it.
    EXPECT_TRUE(formatter.isPartialStringValid(QString(text.size() + 5, QLatin1Char('i'))));
    QString value;
    EXPECT_TRUE(formatter.getObjectValue(&value, QStringLiteral("abc")));
    EXPECT_EQ(value, QStringLiteral("abc"));
}

// The box starts with its right edge at 100 + 300 = 400. Fitting changes the width and moves x to
// 400 less the text width, while y and height stay.
TEST(TextLayer, AdjustBoundsToFitKeepsTheRightEdge)
{
    auto text = TextLayer::textLayer();
    text->setFontName(QStringLiteral("HelveticaNeue"));
    text->setFontSize(40);
    text->setString(QStringLiteral("123.4"));
    text->setFrame({100, 20, 300, 50});
    text->adjustBoundsToFit();
    // The expected width comes from the same font name and size as the layer's, so the test holds
    // whichever font the system supplies.
    const double width = OverlayFonts::metrics(OverlayFonts::fontNamed(QStringLiteral("HelveticaNeue"), 40))
                             .horizontalAdvance(QStringLiteral("123.4"));
    expectRect(text->frame(), {400 - width, 20, width, 50}, 1e-9);
    // An empty text has no width, so the box collapses onto its right edge at x 400 and keeps its
    // height of 50.
    text->setString(QString());
    text->adjustBoundsToFit();
    expectRect(text->frame(), {400, 20, 0, 50}, 1e-9);
}

TEST(TextLayer, DrawsAlignedAndClippedWithAShadowBelow)
{
    auto text = TextLayer::textLayer();
    text->setFontSize(30);
    text->setString(QStringLiteral("88"));
    text->setFrame({0, 0, 200, 40});
    text->setAlignmentMode(TextAlignment::Right);
    text->setForegroundColor(Qt::white);
    QImage plain = text->renderImage();
    // Two digits at size 30 fit well inside the right half, so ink in the left half would mean the
    // alignment was ignored.
    EXPECT_EQ(inkCount(plain, QRect(0, 0, 100, 40)), 0);
    EXPECT_GT(inkCount(plain, QRect(100, 0, 100, 40)), 50);
    // A text wider than its box is clipped to the box.
    text->setString(QStringLiteral("8888888888888888888888"));
    text->setAlignmentMode(TextAlignment::Left);
    auto parent = Layer::layer();
    parent->setFrame({0, 0, 400, 100});
    parent->addSublayer(text);
    // Frames count y from the bottom and image rows from the top: 100 - 30 - 40 = 30, so this box
    // covers rows 30 to 70. The check for stray ink starts at x 155, five pixels past the right
    // edge at 150.
    text->setFrame({50, 30, 100, 40});
    QImage clipped = parent->renderImage();
    EXPECT_EQ(inkCount(clipped, QRect(155, 0, 245, 100)), 0);
    EXPECT_GT(inkCount(clipped, QRect(50, 30, 100, 40)), 100);
    // A line taller than its box keeps its feet (only the sides clip).
    text->setString(QStringLiteral("88"));
    text->setFrame({50, 80, 100, 10}); // rows 10 to 20 from the top
    EXPECT_GT(inkCount(parent->renderImage(), QRect(50, 20, 100, 20)), 50);
    // The shadow falls below the glyphs, in black.
    text->setFrame({50, 55, 100, 40}); // rows 5 to 45; the digits end above row 36
    // The first row of the box is 5, and the digits stand on the baseline one ascent below it.
    // Rounding up and adding one row leaves room for smoothed edges.
    const int feet = 5 + int(std::ceil(OverlayFonts::metrics(text->font()).ascent())) + 1;
    // The area below the digits must be empty before the shadow is switched on, or the ink found
    // there later would prove nothing.
    EXPECT_EQ(inkCount(parent->renderImage(), QRect(0, feet + 1, 400, 100 - feet - 4)), 0);
    text->setShadowOpacity(1.0);
    const QImage shadowed = parent->renderImage();
    EXPECT_GT(inkCount(shadowed, QRect(50, feet + 1, 100, 30)), 10);
    int darkest = 0;
    // The text is white, so a red component of zero shows that a pixel here belongs to the shadow
    // and not to a glyph. The strongest alpha is kept to make sure the shadow is more than a faint
    // trace.
    for (int y = feet + 1; y < 100; ++y) {
        for (int x = 50; x < 150; ++x) {
            const QRgb p = shadowed.pixel(x, y);
            darkest = std::max(darkest, qAlpha(p));
            EXPECT_EQ(qRed(p), 0);
        }
    }
    EXPECT_GT(darkest, 40);
}

} // namespace

// What a title field keeps of an edit: typed and pasted text up to the
// plate's width, whatever comes before and after it; deletions always.
TEST(TitleFormatter, KeepsOfAnEditWhatFitsThePlate)
{
    TitleFieldFormatter formatter;
    formatter.setMaxWidth(1160);
    QString full; // the longest title of W's
    while (formatter.isPartialStringValid(full + QLatin1Char('W')))
        full += QLatin1Char('W');
    const QString longer = full + QStringLiteral("WWWW"); // a title too long, as an old project may hold

    // One edit of a title field: the text before it, the text the edit would give, and the text,
    // cursor position and cut flag expected back. The flag is true only where part of the new text
    // was dropped.
    struct Case {
        const char* what;
        QString before, proposed;
        QString kept;
        qsizetype cursor;
        bool cut;
    };
    // The cursor goes behind the changed part. From "Col du Galibier" to "Col de Galibier" the
    // first five characters agree and one is replaced, so it lands at 5 + 1 = 6. The overlong
    // title loses one W and is still three over the limit, yet it is kept whole, because a
    // deletion is never refused.
    const Case cases[] = {
        {"a letter that fits", QStringLiteral("Col"), QStringLiteral("Col "), QStringLiteral("Col "), 4, false},
        {"a letter past the limit", full, full + QLatin1Char('W'), full, full.size(), true},
        {"deleting from a full title", full, full.left(full.size() - 1), full.left(full.size() - 1),
         full.size() - 1, false},
        {"deleting from a title too long", longer, longer.mid(1), longer.mid(1), longer.size() - 1, false},
        {"a paste cut at the limit", QString(), longer, full, full.size(), true},
        {"a selection replaced by a shorter text", QStringLiteral("Col du Galibier"), QStringLiteral("Col de Galibier"),
         QStringLiteral("Col de Galibier"), 6, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fit = formatter.fit(c.before, c.proposed);
        EXPECT_EQ(fit.text, c.kept);
        EXPECT_EQ(fit.cursor, c.cursor);
        EXPECT_EQ(fit.cut, c.cut);
    }

    // A paste between two letters keeps both and as much of itself as fits.
    const auto between = formatter.fit(QStringLiteral("ab"), QLatin1Char('a') + longer + QLatin1Char('b'));
    EXPECT_TRUE(between.cut);
    EXPECT_TRUE(between.text.startsWith(QLatin1Char('a')) && between.text.endsWith(QLatin1Char('b')));
    EXPECT_TRUE(formatter.isPartialStringValid(between.text));
    // One more W no longer fits, so the paste was cut as late as possible and not merely somewhere
    // below the limit.
    EXPECT_FALSE(formatter.isPartialStringValid(between.text + QLatin1Char('W')));
    // The cursor stands at the end of the pasted part, just before the closing b.
    EXPECT_EQ(between.cursor, between.text.size() - 1);
    EXPECT_GT(between.text.size(), full.size() - 3);

    // A pasted text of characters outside the basic plane is never cut in half.
    QString faces;
    // Each of these characters takes two QChars, a high and a low surrogate, so the text is 160
    // units long. Cutting after an odd number of units would leave half a character, hence the
    // checks for an even length and for the last unit.
    for (int i = 0; i < 80; ++i)
        faces += QString::fromUcs4(U"\U0001F600");
    const auto fit = formatter.fit(QString(), faces);
    EXPECT_TRUE(fit.cut);
    EXPECT_GT(fit.text.size(), 0);
    EXPECT_EQ(fit.text.size() % 2, 0);
    EXPECT_FALSE(fit.text.back().isHighSurrogate());
}
