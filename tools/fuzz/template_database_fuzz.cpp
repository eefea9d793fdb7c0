// A template database file as found on disk: imported as an earlier
// release's file (which must come out unchanged, with a target that is whole
// or absent), and probed as the store probes its own file before use.
#include "templates/LegacyTemplateImport.h"
#include "templates/TemplateDatabaseProbe.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdlib>

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
  for (const char* suffix : {"", "-journal", "-wal", "-shm"}) QFile::remove(path + QLatin1String(suffix));
  QFile file(path);
  if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) std::abort();
}

QCoreApplication& application() {
  static int argc = 1;
  static char name[] = "template_database_fuzz";
  static char* argv[] = {name, nullptr};
  static QCoreApplication app(argc, argv);
  return app;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  application();
  static QTemporaryDir folder;
  if (!folder.isValid()) std::abort();
  const QString source = folder.filePath(QStringLiteral("legacy.db"));
  const QString target = folder.filePath(QStringLiteral("templates/english.db"));
  const QString own = folder.filePath(QStringLiteral("own.db"));
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  writeFile(source, bytes);
  QFile::remove(target);
  QString problem;
  const bool imported = importLegacyTemplateDatabase(source, target, &problem);
  if (imported) {
    // What was imported is ours: the store can open it.
    const TemplateDatabaseProbe probe = probeTemplateDatabase(target, QStringLiteral("fuzz_probe"));
    if (probe.verdict != TemplateDatabaseProbe::Usable && probe.verdict != TemplateDatabaseProbe::Empty) std::abort();
  } else if (QFile::exists(target)) {
    std::abort();  // the target appears whole or not at all
  }
  {
    QFile file(source);
    if (!file.open(QIODevice::ReadOnly) || file.readAll() != bytes) std::abort();  // never changed
  }
  writeFile(own, bytes);
  probeTemplateDatabase(own, QStringLiteral("fuzz_probe"));
  return 0;
}
