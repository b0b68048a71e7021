/*
 * Tests pin the exact text WDXMLElement writes for a tree of elements, and which value PXShareItem
 * hands over for each question. The first test builds each case through a factory lambda and
 * checks that XMLValue and description give the same text. It then checks that removeAllChildren
 * turns an element back into a bare tag. The second test switches the numeric locale to one with a
 * decimal comma for its float cases and restores it afterwards. The third builds share items from
 * different mixes of URL, image and title and checks the kind and content each call returns.
 */
#include "legacy/WDXMLElement.h"
#include "legacy/PXShareItem.h"
#include "platform/gfx/Context.h"

#include <gtest/gtest.h>

#include <clocale>
#include <functional>
#include <string>

namespace {

using Element = WDXMLElement;

// Every expected text ends each tag with a newline. A value gets a newline before its CDATA
// section but none before the closing tag.
TEST(WDXMLElementTest, ElementsWriteTheirTagsAttributesChildrenAndValue) {
    struct Case {
        const char* what;
        // A factory rather than a built element, so each case builds its own tree inside the loop.
        std::function<std::shared_ptr<Element>()> make;
        std::string text;
    };
    const Case cases[] = {
        {"bare", [] { return Element::elementWithName("a"); }, "<a/>\n"},
        {"attribute",
         [] {
             auto a = Element::elementWithName("a");
             a->setAttribute("w", "1");
             return a;
         },
         "<a w=\"1\"/>\n"},
        {"attributes in insertion order, replaced in place, removed by nothing",
         [] {
             auto a = Element::elementWithName("path");
             a->setAttribute("z", "1");
             a->setAttribute("b", "2");
             a->setAttribute("m", "3");
             // Setting "z" again replaces its value but keeps its first position, so "z" still
             // comes before "b".
             a->setAttribute("z", "4");
             // A null value removes "m", which leaves z=4 and b=2.
             a->setAttribute("m", std::nullopt);
             return a;
         },
         "<path z=\"4\" b=\"2\"/>\n"},
        {"two children",
         [] {
             auto g = Element::elementWithName("g");
             g->setAttribute("id", "x");
             g->addChild(Element::elementWithName("c1"));
             auto c2 = Element::elementWithName("c2");
             c2->setAttribute("k", "v");
             g->addChild(c2);
             return g;
         },
         "<g id=\"x\">\n<c1/>\n<c2 k=\"v\"/>\n</g>\n"},
        {"a value hides the children",
         [] {
             auto t = Element::elementWithName("text");
             t->addChild(Element::elementWithName("lost"));
             // The value is set after a child was added, yet the expected text has only the CDATA
             // section and no <lost/>.
             t->setValue("Hello <world>");
             return t;
         },
         "<text>\n<![CDATA[Hello <world>]]></text>\n"},
        {"an empty value is content",
         [] {
             auto t = Element::elementWithName("t");
             // An empty string still counts as a value: the element writes an open tag, an empty
             // CDATA section and a close tag rather than self-closing.
             t->setValue("");
             return t;
         },
         "<t>\n<![CDATA[]]></t>\n"},
        // What plain inputs never hold still gives well-formed text.
        {"reserved characters in attributes",
         [] {
             auto a = Element::elementWithName("a");
             // Only &, < and " are escaped; > and ' stay as they are, which is enough inside a
             // double-quoted attribute.
             a->setAttribute("t", "x & y < \"z\" > 'q'");
             return a;
         },
         "<a t=\"x &amp; y &lt; &quot;z&quot; > 'q'\"/>\n"},
        {"a section end inside the value",
         [] {
             auto a = Element::elementWithName("a");
             // Each "]]>" is split across two sections: one section closes after "]]" and the ">"
             // starts the next. So "1]]>2]]>" becomes the sections "1]]", ">2]]" and ">", which
             // join back to the value.
             a->setValue("1]]>2]]>");
             return a;
         },
         "<a>\n<![CDATA[1]]]]><![CDATA[>2]]]]><![CDATA[>]]></a>\n"},
    };
    for (const Case& c : cases) {
        auto element = c.make();
        EXPECT_EQ(element->XMLValue(), c.text) << c.what;
        // description must give exactly the same text as XMLValue.
        EXPECT_EQ(element->description(), c.text) << c.what;
    }
    auto g = Element::elementWithName("g");
    g->addChild(Element::elementWithName("c"));
    // With its only child removed the element has no content, so it self-closes again.
    g->removeAllChildren();
    EXPECT_EQ(g->XMLValue(), "<g/>\n");
}

TEST(WDXMLElementTest, FloatAttributesAreWrittenAsPercentGWhateverTheLocale) {
    // A locale with a decimal comma, where one is installed.
    const std::string before = std::setlocale(LC_NUMERIC, nullptr);
    // If this locale is not installed the call fails and the cases run in the current locale; the
    // expected text is the same either way.
    std::setlocale(LC_NUMERIC, "de_DE.UTF-8");
    struct Case {
        float value;
        const char* text;
    };
    // The expected text follows printf %g with six significant digits. 1234567 rounds to
    // 1.23457e+06, and 0.00001 is below 1e-4, so it takes exponent form. Trailing zeros are
    // dropped, so 100 is written as "100". The float 0.1f is not exactly 0.1, but six digits hide
    // the difference.
    for (const Case& c : {Case{0.5f, "0.5"},
                          {1234567.0f, "1.23457e+06"},
                          {0.00001f, "1e-05"},
                          {-2.25f, "-2.25"},
                          {100.0f, "100"},
                          {0.1f, "0.1"}}) {
        auto a = Element::elementWithName("a");
        a->setAttributeFloatValue("v", c.value);
        EXPECT_EQ(a->XMLValue(), std::string("<a v=\"") + c.text + "\"/>\n") << c.text;
    }
    // Restores the saved locale so later tests in the same run see the old decimal point.
    std::setlocale(LC_NUMERIC, before.c_str());
}

TEST(PXShareItemTest, EachQuestionGetsTheFirstOfItsOrder) {
    // With no URL, no image and no title there is nothing to share, so no item is made.
    EXPECT_EQ(PXShareItem::initWidthURL(std::nullopt, nullptr, std::nullopt), nullptr);

    // A 4 by 4 image at scale 1, only so there is an image to share.
    auto context = gfx::Context::imageContext({4, 4}, 1);
    gfx::ImagePtr image = context->makeImage();
    auto both = PXShareItem::initWidthURL("https://example.org/p", image, "Title");
    ASSERT_TRUE(both);
    // With URL, image and title all given, the placeholder is the image, every activity gets the
    // URL, and the subject is the title.
    const ui::SharedItem placeholder = both->activityViewControllerPlaceholderItem();
    EXPECT_EQ(placeholder.kind, ui::SharedItem::Kind::Image);
    EXPECT_EQ(placeholder.image, image);
    for (const char* activity : {"mail", "copy", "twitter"}) {
        const ui::SharedItem item = both->activityViewControllerItemForActivityType(activity);
        EXPECT_EQ(item.kind, ui::SharedItem::Kind::URL);
        EXPECT_EQ(item.text, "https://example.org/p");
    }
    EXPECT_EQ(both->activityViewControllerSubjectForActivityType("mail"), "Title");

    // With only a title, the placeholder and the item are both that text, and the subject is the
    // title too.
    auto titled = PXShareItem::initWidthURL(std::nullopt, nullptr, "Only");
    ASSERT_TRUE(titled);
    for (const ui::SharedItem& item : {titled->activityViewControllerPlaceholderItem(),
                                       titled->activityViewControllerItemForActivityType("x")}) {
        EXPECT_EQ(item.kind, ui::SharedItem::Kind::Text);
        EXPECT_EQ(item.text, "Only");
    }
    EXPECT_EQ(titled->activityViewControllerSubjectForActivityType("x"), "Only");

    // With a URL alone, the placeholder is the URL and there is no subject.
    auto linked = PXShareItem::initWidthURL("https://example.org", nullptr, std::nullopt);
    EXPECT_EQ(linked->activityViewControllerPlaceholderItem().kind, ui::SharedItem::Kind::URL);
    EXPECT_EQ(linked->activityViewControllerSubjectForActivityType("x"), std::nullopt);
}

} // namespace
