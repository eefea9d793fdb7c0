// Checks the compiled schemas against the field tables in
// data/schema_fields.txt: every message, field number, name, type and label,
// every enumeration value, and nothing more than the tables list.
#include "TqTestPaths.h"
#include "proto/SchemaRegistry.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using google::protobuf::Descriptor;
using google::protobuf::DescriptorPool;
using google::protobuf::EnumDescriptor;
using google::protobuf::FieldDescriptor;
using google::protobuf::FileDescriptor;

// The label uses the words that labelOf() returns. The type is a scalar name, or a message or
// enumeration name that qualified() completes.
struct ExpectedField {
  int number = 0;
  std::string name, label, type;
};
struct ExpectedMessage {
  std::string name;
  std::vector<ExpectedField> fields;
};
// Values stay in table order, because the test compares them with the descriptor by position.
struct ExpectedEnum {
  std::string name;
  std::vector<std::pair<int, std::string>> values;
};
// The two counts are read from the table's file line and not derived from the vectors. They are
// compared with the descriptor's counts, which cover top-level types only.
struct ExpectedFile {
  std::string name, package;
  int messageCount = 0, enumCount = 0;
  std::vector<ExpectedMessage> messages;
  std::vector<ExpectedEnum> enums;
};

// Each line is recognised by its first word: "file" with name, package and two counts, "message"
// with a name, "enum" with a name and number=name pairs, or else a field as number, name, label
// and type. Lines attach to the latest file or message, so a file line must come before its
// contents and a message line before its fields; back() on an empty vector is undefined.
std::vector<ExpectedFile> loadTable() {
  std::ifstream in(std::string(TQ_SOURCE_DIR) + "/proto/tests/data/schema_fields.txt");
  EXPECT_TRUE(in.good());
  std::vector<ExpectedFile> files;
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line[0] == '#')
      continue;
    std::istringstream words(line);
    std::string head;
    words >> head;
    if (head == "file") {
      files.emplace_back();
      words >> files.back().name >> files.back().package >> files.back().messageCount >> files.back().enumCount;
    } else if (head == "message") {
      files.back().messages.push_back({});
      words >> files.back().messages.back().name;
    } else if (head == "enum") {
      ExpectedEnum e;
      words >> e.name;
      std::string value;
      while (words >> value) {
        // An entry such as "3=Name" splits into the number 3 and the text "Name".
        const auto eq = value.find('=');
        e.values.emplace_back(std::stoi(value.substr(0, eq)), value.substr(eq + 1));
      }
      files.back().enums.push_back(e);
    } else {
      ExpectedField f;
      // A first word that is no keyword has to be a field number; std::stoi throws if it does not
      // start with one.
      f.number = std::stoi(head);
      words >> f.name >> f.label >> f.type;
      files.back().messages.back().fields.push_back(f);
    }
  }
  return files;
}

// The rfind call with position 0 is a prefix test. Names such as google.protobuf.Any are already
// complete, while others get the package of their file.
std::string qualified(const std::string& package, const std::string& name) {
  return name.rfind("google.", 0) == 0 ? name : package + "." + name;
}

// The order matters: required and repeated are settled first, so "-" is left for a singular field
// written without the optional keyword, as is usual in proto3.
std::string labelOf(const FieldDescriptor* f) {
  if (f->is_required())
    return "required";
  if (f->is_repeated())
    return f->is_packed() ? "packed" : "repeated";
  return f->has_optional_keyword() ? "optional" : "-";
}

// A field of message or enumeration type gives the full name of that type, because type_name()
// would only say "message" or "enum".
std::string typeOf(const FieldDescriptor* f) {
  if (f->message_type())
    return f->message_type()->full_name();
  if (f->enum_type())
    return f->enum_type()->full_name();
  return f->type_name();
}

class SchemaDescriptors : public ::testing::Test {
protected:
  // The generated pool can find only schemas whose generated code is linked into the program, so
  // this runs once before the lookups of the suite.
  static void SetUpTestSuite() { SchemaRegistry::ensureLinked(); }
  const DescriptorPool* pool = DescriptorPool::generated_pool();
};

TEST_F(SchemaDescriptors, FilesHaveTheListedPackageSyntaxAndCounts) {
  const auto files = loadTable();
  ASSERT_EQ(files.size(), 3u);
  for (const auto& ef : files) {
    SCOPED_TRACE(ef.name);
    const FileDescriptor* file = pool->FindFileByName(ef.name);
    // The pool returns null for an unknown file, and the checks below dereference the result.
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->package(), ef.package);
    EXPECT_EQ(file->message_type_count(), ef.messageCount);
    EXPECT_EQ(file->enum_type_count(), ef.enumCount);
    // Options that serialise to zero bytes have nothing set.
    EXPECT_EQ(file->options().ByteSizeLong(), 0u) << "no file options";
    // Counts the listed messages that the pool can find, so a name missing from the schema leaves
    // the sum short of the table's size.
    size_t listed = 0;
    for (const auto& m : ef.messages)
      listed += pool->FindMessageTypeByName(qualified(ef.package, m.name)) != nullptr;
    EXPECT_EQ(listed, ef.messages.size());
  }
  EXPECT_EQ(SchemaRegistry::equationModelFile()->syntax(), FileDescriptor::SYNTAX_PROTO3);
  EXPECT_EQ(SchemaRegistry::companionMessagesFile()->syntax(), FileDescriptor::SYNTAX_PROTO2);
  EXPECT_EQ(SchemaRegistry::officeMessagesFile()->syntax(), FileDescriptor::SYNTAX_PROTO2);
  const FileDescriptor* model = SchemaRegistry::equationModelFile();
  ASSERT_EQ(model->dependency_count(), 1);
  EXPECT_EQ(model->dependency(0)->name(), "google/protobuf/any.proto");
  EXPECT_EQ(SchemaRegistry::companionMessagesFile()->dependency_count(), 0);
  EXPECT_EQ(SchemaRegistry::officeMessagesFile()->dependency_count(), 0);
}

TEST_F(SchemaDescriptors, EveryMessageHasExactlyTheListedFields) {
  // Guards against a table that loads empty or cut short, in which case the loops would run few
  // checks or none and the test would still pass.
  int checkedFields = 0;
  for (const auto& ef : loadTable()) {
    for (const auto& em : ef.messages) {
      SCOPED_TRACE(ef.package + "." + em.name);
      const Descriptor* d = pool->FindMessageTypeByName(qualified(ef.package, em.name));
      ASSERT_NE(d, nullptr);
      // Equal counts together with a successful lookup of each listed number mean that the message
      // has no field beyond the table.
      EXPECT_EQ(d->field_count(), static_cast<int>(em.fields.size()));
      // Leaves out the synthetic oneofs that protobuf creates for proto3 optional fields.
      EXPECT_EQ(d->real_oneof_decl_count(), 0);
      for (const auto& f : em.fields) {
        SCOPED_TRACE(f.name);
        const FieldDescriptor* fd = d->FindFieldByNumber(f.number);
        ASSERT_NE(fd, nullptr);
        EXPECT_EQ(fd->name(), f.name);
        EXPECT_EQ(labelOf(fd), f.label);
        // Scalar names are compared as they stand; qualifying them would turn "int32" into a name
        // inside the package.
        const bool scalar = !fd->message_type() && !fd->enum_type();
        EXPECT_EQ(typeOf(fd), scalar ? f.type : qualified(ef.package, f.type));
        EXPECT_FALSE(fd->has_default_value());
        EXPECT_EQ(fd->options().ByteSizeLong(), 0u) << "no field options";
        ++checkedFields;
      }
    }
  }
  EXPECT_GT(checkedFields, 400);
}

TEST_F(SchemaDescriptors, EveryEnumerationHasExactlyTheListedValues) {
  for (const auto& ef : loadTable()) {
    for (const auto& ee : ef.enums) {
      SCOPED_TRACE(ef.package + "." + ee.name);
      const EnumDescriptor* e = pool->FindEnumTypeByName(qualified(ef.package, ee.name));
      ASSERT_NE(e, nullptr);
      EXPECT_EQ(e->value_count(), static_cast<int>(ee.values.size()));
      // Bounded by both lengths, so a count mismatch reported above does not lead to an index out
      // of range.
      for (size_t i = 0; i < ee.values.size() && i < size_t(e->value_count()); ++i) {
        EXPECT_EQ(e->value(int(i))->number(), ee.values[i].first);
        EXPECT_EQ(e->value(int(i))->name(), ee.values[i].second);
      }
    }
  }
  // The model's 13 enumerations are all listed.
  const auto files = loadTable();
  // Relies on the model being the first file in the table.
  EXPECT_EQ(files[0].enums.size(), 13u);
}

TEST_F(SchemaDescriptors, EachViewTypeNamesTheMessageItCarries) {
  const EnumDescriptor* kinds = pool->FindEnumTypeByName("EquationModel.ViewType");
  ASSERT_NE(kinds, nullptr);
  // The loop looks values up by number, so it needs 64 values numbered 0 to 63 without a gap.
  ASSERT_EQ(kinds->value_count(), 64);
  for (int i = 0; i < 64; ++i) {
    const std::string name = kinds->FindValueByNumber(i)->name();
    // The prefix is nine characters long, so substr(9) leaves the message name:
    // "ViewType_Fraction" leads to EquationModel.Fraction.
    ASSERT_EQ(name.rfind("ViewType_", 0), 0u);
    EXPECT_NE(pool->FindMessageTypeByName("EquationModel." + name.substr(9)), nullptr) << name;
  }
}

}  // namespace
