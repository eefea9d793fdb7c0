// Native equation data from outside (clipboard, office records, templates):
// the checked parse, then everything that reads the tree after it.
#include "proto/NativeDataImport.h"
#include "proto/NativeDataReader.h"
#include "proto/PhraseReader.h"
#include "proto/TypographicSettings.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/message.h>
#include <google/protobuf/stubs/logging.h>
#include <google/protobuf/reflection.h>

#include <cstdint>
#include <string_view>

namespace {

namespace NM = EquationModel;
using google::protobuf::FieldDescriptor;
using google::protobuf::Message;

void readPhrase(const NativeData::Phrase& phrase);

// Every SubPhrase, Line and LineList below a construct message, found by
// reflection so that new construct messages are covered without a change.
void readConstruct(const Message& message) {
  const auto* descriptor = message.GetDescriptor();
  const auto* reflection = message.GetReflection();
  for (int i = 0; i < descriptor->field_count(); ++i) {
    const FieldDescriptor* field = descriptor->field(i);
    if (field->cpp_type() != FieldDescriptor::CPPTYPE_MESSAGE) continue;
    const auto visit = [&](const Message& child) {
      if (const auto* sub = dynamic_cast<const NM::SubPhrase*>(&child)) {
        readPhrase(NativeData::readSlot(sub->child()));
      } else if (const auto* line = dynamic_cast<const NM::Line*>(&child)) {
        readPhrase(NativeData::readLine(line->child()));
      } else if (const auto* lines = dynamic_cast<const NM::LineList*>(&child)) {
        for (const auto& l : lines->line()) readPhrase(NativeData::readLine(l.child()));
        NativeData::pileSettingsOf(*lines);
      }
    };
    if (field->is_repeated()) {
      for (int k = 0; k < reflection->FieldSize(message, field); ++k)
        visit(reflection->GetRepeatedMessage(message, field, k));
    } else if (reflection->HasField(message, field)) {
      visit(reflection->GetMessage(message, field));
    }
  }
}

void readPhrase(const NativeData::Phrase& phrase) {
  for (const auto& construct : phrase.constructs)
    if (construct.message) readConstruct(*construct.message);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // protobuf logs every malformed string it meets; the run's output is for faults.
  static const auto quiet = google::protobuf::SetLogHandler(nullptr);
  (void)quiet;
  NM::View root;
  NativeData::ReadLimits limits;
  // Small enough that a hostile tree is refused before it costs seconds.
  limits.maxNodes = 20000;
  limits.maxUnpackedBytes = std::size_t(4) << 20;
  if (!NativeData::parseNativeData(std::string_view(reinterpret_cast<const char*>(data), size), root, limits))
    return 0;
  for (const bool documentImport : {false, true}) {
    const NativeData::InsertPlan plan = NativeData::planInsert(root, documentImport);
    switch (plan.kind) {
      case NativeData::InsertKind::Phrase: readPhrase(NativeData::readSlot(plan.phrase.child())); break;
      case NativeData::InsertKind::Lines:
        for (const auto& line : plan.lines.line()) readPhrase(NativeData::readLine(line.child()));
        NativeData::pileSettingsOf(plan.lines);
        if (plan.lines.has_globalsetting()) NativeData::loadTypographicSettings(plan.lines.globalsetting());
        break;
      default: break;
    }
  }
  return 0;
}
