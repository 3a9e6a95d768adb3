/*
 * Checks how attribute records are filled, copied, compared and written back as defaults. The
 * tests share one global set of defaults, which Default_Attributes() hands out for direct change,
 * so the fixture restores the start-up values around each test. New records take their values from
 * those defaults but not their texts, and copies get texts of their own. Set_Default_Attributes
 * goes the other way, from a record to the defaults, limited to the groups in its mask.
 */
#include "objects/attributes.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <string.h>

#include "objects/preferences.h"
#include "objects/allocation.h"

namespace {

class AttributesTest : public ::testing::Test {
protected:
    void SetUp() override { Init_Preferences(); }
    // Restoring afterwards as well keeps changed defaults from reaching other tests in the same
    // program.
    void TearDown() override { Init_Preferences(); }
};

TEST_F(AttributesTest, NewRecordsStartFromTheDefaults) {
    Attributes *a = New_Attributes(NULL, 1);
    // A new record is not yet defined, although the defaults it is filled from have that flag set.
    EXPECT_EQ(a->defined, 0);
    EXPECT_EQ(a->colour.red, 1.0f);
    EXPECT_EQ(a->colour.green, 1.0f);
    EXPECT_EQ(a->colour.blue, 1.0f);
    EXPECT_EQ(a->diffuse, 1.0f);
    EXPECT_EQ(a->specular, 0.0f);
    EXPECT_EQ(a->specular_power, 0.0f);
    EXPECT_EQ(a->reflect, 0.0f);
    EXPECT_EQ(a->transparency, 0.0f);
    EXPECT_EQ(a->refraction, 1.0f);
    EXPECT_EQ(a->use_target_text, 0);
    for (int i = 0; i < LastTarget; i++) EXPECT_EQ(a->target_text[i], nullptr);
    EXPECT_EQ(a->open, 0);
    EXPECT_EQ(a->transform_texture, 0);
    EXPECT_EQ(a->intensity.red, 1.0f);
    EXPECT_EQ(a->intensity.blue, 1.0f);
    EXPECT_EQ(a->radius, 1.0f);
    EXPECT_EQ(a->tightness, 10.0f);
    EXPECT_EQ(a->samples_x, 3);
    EXPECT_EQ(a->samples_y, 3);
    EXPECT_EQ(a->jitter, 0);
    EXPECT_EQ(a->invert, 0);
    // A NULL first argument makes New_Attributes allocate the record, which the caller then owns.
    // Plain free is enough since it holds no texts.
    free(a);

    // The defaults' own texts are not shared, and filling in place returns the record.
    Default_Attributes()->target_text[POVray] = Strdup_Or_Exit("pigment { Red }");
    Default_Attributes()->diffuse = 0.5f;
    Attributes b;
    EXPECT_EQ(New_Attributes(&b, 0), &b);
    EXPECT_EQ(b.target_text[POVray], nullptr);
    EXPECT_EQ(b.diffuse, 0.5f);
    EXPECT_EQ(preferences.default_attributes.defined, 1);
}

TEST_F(AttributesTest, CopiesOwnTheirTexts) {
    Attributes source;
    New_Attributes(&source, 0);
    source.target_text[POVray] = Strdup_Or_Exit("texture { T }");
    // An empty text is kept distinct from a missing one: the copy must hold "" here and NULL for
    // Rayshade.
    source.target_text[VRML] = Strdup_Or_Exit("");
    source.specular = 0.5f;
    Attributes copy;
    Copy_Attributes(&copy, &source);
    EXPECT_EQ(copy.specular, 0.5f);
    ASSERT_NE(copy.target_text[POVray], nullptr);
    EXPECT_NE(copy.target_text[POVray], source.target_text[POVray]);
    EXPECT_EQ(copy.target_text[Rayshade], nullptr);
    Free_Attributes(&source);
    // Free_Attributes releases the texts and clears their pointers but not the record itself,
    // which lives on the stack here.
    EXPECT_EQ(source.target_text[POVray], nullptr);
    EXPECT_STREQ(copy.target_text[POVray], "texture { T }");
    EXPECT_STREQ(copy.target_text[VRML], "");
    Free_Attributes(&copy);
}

TEST_F(AttributesTest, EqualityUsesTheToleranceAndRefusesTargetTexts) {
    Attributes a, b;
    New_Attributes(&a, 0);
    New_Attributes(&b, 0);
    EXPECT_TRUE(Attributes_Equal(&a, &b));

    struct Case {
        const char *what;
        void (*change)(Attributes *);
        bool equal;
    };
    // The first two rows bracket the tolerance: a difference of 5e-14 passes and 2e-13 doesn't.
    // Near 1 neighbouring floats are already about 6e-8 apart, so there even the smallest step
    // counts as a difference. The last two rows change fields the comparison ignores.
    const Case cases[] = {
        {"diffuse 0 vs 5e-14", [](Attributes *x) { x->diffuse = 5e-14f; }, true},
        {"diffuse 0 vs 2e-13", [](Attributes *x) { x->diffuse = 2e-13f; }, false},
        {"colour near 1", [](Attributes *x) { x->colour.green = 0.99999994f; }, false},
        {"defined", [](Attributes *x) { x->defined = 1; }, false},
        {"refraction", [](Attributes *x) { x->refraction = 1.5f; }, false},
        {"tightness", [](Attributes *x) { x->tightness = 11; }, false},
        {"intensity", [](Attributes *x) { x->intensity.red = 0; }, false},
        {"samples", [](Attributes *x) { x->samples_y = 4; }, false},
        {"jitter", [](Attributes *x) { x->jitter = 1; }, false},
        {"invert", [](Attributes *x) { x->invert = 1; }, false},
        {"target text flag", [](Attributes *x) { x->use_target_text = 1; }, false},
        {"open only", [](Attributes *x) { x->open = 1; }, true},
        {"transform texture only", [](Attributes *x) { x->transform_texture = 1; }, true},
    };
    for (const Case &c : cases) {
        Attributes x, y;
        New_Attributes(&x, 0);
        New_Attributes(&y, 0);
        // Diffuse starts at 1, so the other record is set to 0 to let the tiny value be compared
        // with zero.
        if (strncmp(c.what, "diffuse", 7) == 0) y.diffuse = 0;
        c.change(&x);
        EXPECT_EQ(Attributes_Equal(&x, &y) != 0, c.equal) << c.what;
        // Comparing both ways round shows that the result doesn't depend on the order of the
        // arguments.
        EXPECT_EQ(Attributes_Equal(&y, &x) != 0, c.equal) << c.what << " (reversed)";
    }

    // A record is always equal to itself, even with its target-text flag set;
    // two distinct records with the flag never are.
    a.use_target_text = 1;
    b.use_target_text = 1;
    EXPECT_TRUE(Attributes_Equal(&a, &a));
    EXPECT_FALSE(Attributes_Equal(&a, &b));
}

TEST_F(AttributesTest, SetDefaultsCopiesOnlyTheNamedGroups) {
    Attributes r;
    New_Attributes(&r, 0);
    r.defined = 1;
    r.use_target_text = 1;
    r.open = 1;
    r.transparency = 0.5f;
    r.colour.blue = 0.25f;
    r.intensity.green = 0.5f;
    r.radius = 3;
    r.tightness = 4;
    r.invert = 1;
    r.samples_x = 7;
    r.samples_y = 9;
    r.jitter = 1;
    char text[] = "never copied";
    // This slot points at a local array, so the record must not be passed to Free_Attributes, and
    // a default sharing the pointer would outlive the array.
    r.target_text[NoTarget] = text;

    Attributes *d = Default_Attributes();
    // Groups are combined with a bitwise or. The surface values arrive, but naming the target text
    // group still copies neither the text nor its flag.
    Set_Default_Attributes(&r, ModSurface | ModTargetText);
    EXPECT_EQ(d->transparency, 0.5f);
    EXPECT_EQ(d->colour.blue, 0.25f);
    EXPECT_EQ(d->intensity.green, 1.0f);
    EXPECT_EQ(d->radius, 1.0f);
    EXPECT_EQ(d->samples_x, 3);
    EXPECT_EQ(d->open, 0);
    EXPECT_EQ(d->target_text[NoTarget], nullptr);
    EXPECT_EQ(d->use_target_text, 0);
    EXPECT_EQ(d->defined, 1);

    // Calls add up: this one brings in the sample counts and jitter, while spotlight values keep
    // their start-up settings until their own group is named.
    Set_Default_Attributes(&r, ModArealight);
    EXPECT_EQ(d->samples_x, 7);
    EXPECT_EQ(d->samples_y, 9);
    EXPECT_EQ(d->jitter, 1);
    EXPECT_EQ(d->invert, 0);
    EXPECT_EQ(d->tightness, 10.0f);

    Set_Default_Attributes(&r, ModSpotlight);
    EXPECT_EQ(d->radius, 3.0f);
    EXPECT_EQ(d->tightness, 4.0f);
    EXPECT_EQ(d->invert, 1);
    // Intensity is a group apart from both kinds of light, so it is still 1 until the last call
    // names it.
    EXPECT_EQ(d->intensity.green, 1.0f);

    Set_Default_Attributes(&r, ModLightIntensity);
    EXPECT_EQ(d->intensity.green, 0.5f);
}

}  // namespace
