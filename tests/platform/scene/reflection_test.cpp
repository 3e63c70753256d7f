/*
 * Tests the type descriptions through which fields are read and written as JSON and operations are
 * called by name. A value goes through a FieldInfo with a ReadContext, which gathers the path for
 * error messages and decides how references and enum numbers are treated. Bad data in a field
 * throws DataError, while a call that can't be made returns false.
 */
#include "scene/reflection.h"

#include <gtest/gtest.h>

#include "core/engine.h"
#include "test_components.h"

namespace rr {
namespace {

// One write to a field of TestMover. Exactly one of readBack and error is set, and the test tells
// from readBack which outcome to expect.
struct ValueCase {
  const char* field;
  const char* input;
  const char* readBack;  // nullptr: refused
  const char* error;     // the message when refused
};

// Field writes as files and the scenario runner make them, read back as traces show them.
const ValueCase kValues[] = {
    {"flag", "true", "true", nullptr},
    {"flag", "1", nullptr, "expected true or false, got number"},
    {"count", "-7", "-7", nullptr},
    {"count", "3.0", "3", nullptr},
    {"count", "3.5", nullptr, "expected an integer, got 3.5"},
    {"count", "2147483648", nullptr, "integer 2147483648 is out of range"},
    {"count", "-2147483649", nullptr, "integer -2147483649 is out of range"},
    {"count", "\"3\"", nullptr, "expected an integer, got string"},
    {"speed", "0.5", "0.5", nullptr},
    {"speed", "1e300", nullptr, "number 1e+300 is out of range"},
    {"speed", "null", nullptr, "expected a number, got null"},
    {"label", "\"hé\"", "\"hé\"", nullptr},
    {"label", "[]", nullptr, "expected a string, got array"},
    {"dir", "[1, 2, 3]", "[1.0, 2.0, 3.0]", nullptr},
    {"dir", "[1, \"2\", 3]", nullptr, "expected a number, got string"},
    {"turn", "[0, 0, 0, 1]", "[0.0, 0.0, 0.0, 1.0]", nullptr},
    {"turn", "{\"euler\": [0, 0, 0]}", "[0.0, 0.0, 0.0, 1.0]", nullptr},
    {"turn", "{\"eulers\": [0, 0, 0]}", nullptr, "expected a rotation [x, y, z, w] or {\"euler\": [x, y, z]}"},
    {"tint", "[0.5, 0.25, 1]", "[0.5, 0.25, 1.0, 1.0]", nullptr},
    {"tint", "\"#FF0000\"", "[1.0, 0.0, 0.0, 1.0]", nullptr},
    {"tint", "\"#FF00\"", nullptr, "expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got \"#FF00\""},
    {"tint", "[1, 1]", nullptr, "expected a colour [r, g, b], [r, g, b, a] or \"#RRGGBB\", got 2 numbers"},
    {"mood", "\"Sleepy\"", "\"Sleepy\"", nullptr},
    {"stats", "{\"hp\": 2}", "{\"armor\": 0.0, \"hp\": 2, \"notes\": []}", nullptr},
    {"stats", "[]", nullptr, "expected an object (TestStats), got array"},
    {"numbers", "[]", "[]", nullptr},
    {"numbers", "{}", nullptr, "expected an array, got object"},
    {"buddy", "null", "null", nullptr},
    {"buddy", "7", nullptr, "expected a reference {\"ref\": ID} or null, got number"},
    {"spawn", "null", "null", nullptr},
    {"spawn", "3", nullptr, "expected an asset path or null, got number"},
    {"spawn", "\"/etc/passwd\"", nullptr, "asset path \"/etc/passwd\" must be relative to the assets folder"},
};

TEST(ReflectionTest, FieldValuesAreCheckedAndReadBack) {
  const TypeInfo* type = TypeRegistry::get().find("TestMover");
  ASSERT_NE(type, nullptr);
  for (const ValueCase& c : kValues) {
    SCOPED_TRACE(std::string(c.field) + " = " + c.input);
    // A new component for each case, so no value is left over from the one before.
    TestMover m;
    const FieldInfo* f = type->field(c.field);
    ASSERT_NE(f, nullptr);
    ReadContext ctx;
    // The two pushes build the path "fields.count" or the like, which a DataError then carries.
    ctx.push("fields");
    ctx.push(c.field);
    try {
      // The owner call turns the component into the address that the field's reader and writer
      // work on. A plain pointer to the component may not be that address when a type has several
      // bases.
      f->write(type->owner(*f, m), json::parse(c.input), ctx);
      ASSERT_NE(c.readBack, nullptr) << "accepted";
      // Parsed JSON is compared rather than text, so spacing and the order of members don't
      // matter.
      EXPECT_EQ(f->read(type->owner(*f, m)), json::parse(c.readBack));
    } catch (const DataError& e) {
      // Reached when the write was refused; a case that should have been accepted fails here and
      // shows the message.
      ASSERT_EQ(c.readBack, nullptr) << e.what();
      EXPECT_EQ(e.what(), std::string(c.error));
      // Only the start of the path is compared, as a fault inside a list or object may add its own
      // place after the field's name.
      EXPECT_EQ(e.path().rfind(std::string("fields.") + c.field, 0), 0u) << e.path();
    }
  }
}

// Names are the normal form of an enum. Numbers need allowEnumNumbers, and even then 5 is refused
// because no name belongs to it. Writing out is more lenient: 9 has no name and comes out as a
// plain number.
TEST(ReflectionTest, EnumNumbersOnlyWhereTheReaderAllowsThem) {
  ReadContext files;
  EXPECT_THROW(enumFromJson(typeid(TestMood), json(2), files), DataError);
  ReadContext runner;
  runner.allowEnumNumbers = true;
  EXPECT_EQ(enumFromJson(typeid(TestMood), json(2), runner), 2);
  EXPECT_THROW(enumFromJson(typeid(TestMood), json(5), runner), DataError);
  EXPECT_EQ(enumToJson(typeid(TestMood), 1), json("Angry"));
  EXPECT_EQ(enumToJson(typeid(TestMood), 9), json(9));  // a value without a name still reads back
  EXPECT_EQ(TypeRegistry::get().findEnum("TestMood"), TypeRegistry::get().findEnum(typeid(TestMood)));
}

// TestRunner derives from TestMover. Its field list starts with the base's "flag" and ends with
// its own "stamina", and lookups by name reach fields and operations of the base as well.
TEST(ReflectionTest, InheritedFieldsComeFirstAndOperationsAreFoundThroughTheBase) {
  const TypeInfo* runner = TypeRegistry::get().find(typeid(TestRunner));
  ASSERT_NE(runner, nullptr);
  EXPECT_EQ(runner->baseInfo(), TypeRegistry::get().find("TestMover"));
  auto fields = runner->allFields();
  ASSERT_FALSE(fields.empty());
  EXPECT_EQ(fields.front()->name, "flag");
  EXPECT_EQ(fields.back()->name, "stamina");
  EXPECT_EQ(runner->field("buddy")->kind, FieldKind::ComponentRef);
  EXPECT_EQ(runner->field("buddy")->valueType, "TestMover");
  EXPECT_EQ(runner->field("history")->valueType, "TestStats");
  EXPECT_NE(runner->operation("Jump"), nullptr);
}

TEST(ReflectionTest, CallConvertsItsArgumentOrRefuses) {
  Engine engine;
  Object* o = engine.createObject("O");
  auto* m = o->addComponent<TestRunner>();  // operations of the base, on a derived type
  EXPECT_TRUE(TypeRegistry::call(*m, "Jump"));
  EXPECT_TRUE(TypeRegistry::call(*m, "Jump", 5));  // an argument to an operation without one is ignored
  EXPECT_TRUE(TypeRegistry::call(*m, "Add", 3));
  // A float is taken for an integer argument when it is whole, so 2.0 passes while 2.5 below is
  // refused.
  EXPECT_TRUE(TypeRegistry::call(*m, "Add", 2.0f));
  EXPECT_TRUE(TypeRegistry::call(*m, "Add", std::string("10")));
  // The accepted calls add 3 + 2 + 10 = 15. The refused ones come after this check.
  EXPECT_EQ(m->count, 15);
  EXPECT_FALSE(TypeRegistry::call(*m, "Add", 2.5f));
  EXPECT_FALSE(TypeRegistry::call(*m, "Add", std::string("ten")));
  // An operation that takes an argument is refused without one, unlike the reverse case of Jump
  // with 5.
  EXPECT_FALSE(TypeRegistry::call(*m, "Add"));
  EXPECT_TRUE(TypeRegistry::call(*m, "Scale", 4));
  EXPECT_FLOAT_EQ(m->speed, 4);
  EXPECT_TRUE(TypeRegistry::call(*m, "Say", std::string("hi")));
  // Conversion has a direction: the text "10" becomes a number for Add, but a number doesn't
  // become text for Say.
  EXPECT_FALSE(TypeRegistry::call(*m, "Say", 1));
  EXPECT_TRUE(TypeRegistry::call(*m, "Follow", Ref<Object>(o)));
  EXPECT_EQ(m->target.get(), o);
  EXPECT_FALSE(TypeRegistry::call(*m, "Fly"));
  // Jump stands twice, once for each accepted call, and the refused Say left nothing behind.
  EXPECT_EQ(m->calls, "Jump;Jump;Say:hi;");

  // Fields and operations reach the right address when Component is not the first base.
  auto* mixed = o->addComponent<TestMixed>();
  EXPECT_TRUE(TypeRegistry::call(*mixed, "Set", 6));
  EXPECT_EQ(mixed->value, 6);
  // A write through a wrongly adjusted pointer could land in neighbouring members, so pad is
  // checked along with the value.
  EXPECT_EQ(mixed->pad[0], 1);
  const TypeInfo* type = mixed->typeInfo();
  EXPECT_EQ(type->field("value")->read(type->owner(*type->field("value"), *mixed)), json(6));
}

TEST(ReflectionTest, ReferencesResolveAtOnceWithoutDeferral) {
  Engine engine;
  Object* o = engine.createObject("Parent");
  Object* child = engine.createObject("Child", o);
  auto* m = child->addComponent<TestMover>();
  // The scenario runner's way: paths resolved at once, component references by their object.
  ReadContext ctx([&](const std::string& id, bool, std::string& error) -> Handled* {
    // A failed lookup returns null and fills in error, and that text becomes the message of the
    // DataError caught below.
    Object* found = engine.scenes().activeScene()->find(id);
    if (!found) error = "no object at \"" + id + "\"";
    return found;
  });
  const FieldInfo* buddy = m->typeInfo()->field("buddy");
  // The path names an object while the field holds a component, so the TestMover on that object is
  // taken, here m itself. A plain string works as well as the {"ref": ...} form used further down.
  buddy->write(m, json("Parent/Child"), ctx);
  EXPECT_EQ(m->buddy.get(), m);
  EXPECT_EQ(buddy->read(m), json("Parent/Child"));
  try {
    buddy->write(m, json{{"ref", "Nowhere"}}, ctx);
    // Without this, a write that wrongly succeeded would skip the catch block and the test would
    // pass.
    ADD_FAILURE() << "accepted";
  } catch (const DataError& e) {
    EXPECT_EQ(std::string(e.what()), "no object at \"Nowhere\"");
  }
}

}  // namespace
}  // namespace rr
