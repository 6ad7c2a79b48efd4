#pragma once
// The child of the crash harness: real record operations of the data module and the plant
// sheet in a loop, one line on standard output for each operation whose commit returned.
#include <QString>

class TData;

namespace vd::test {

struct TestServices;

// Runs operations until killed (or `count` of them when count > 0); `tag` keeps the names of
// this run apart from those of earlier runs on the same data directory.
void runOperations(TData& data, TestServices& ts, const QString& workDir, quint32 seed, const QString& tag,
                   int count);

// Names the operations give their rows, which the checks recognise.
namespace names {
inline const QString Family = QStringLiteral("Harnais");
inline const QString Genus = QStringLiteral("Gh");
inline const QString Subgenus = QStringLiteral("Sg");
inline const QString Model = QStringLiteral("m");  // the plant copies and imports are made from
constexpr int ModelFlowerings = 2, ModelRepottings = 3, ModelEvents = 1;
constexpr int RepotInterval = 6;  // months: each repotting has a day and a reminder entry
}  // namespace names

}  // namespace vd::test
