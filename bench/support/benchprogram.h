#pragma once
// The program's data module on a new database in a temporary program directory, with the
// services and the context that windows are given (the clock stands still), and a generated
// classification to file plants under.
#include <memory>

#include "shell.h"
#include "tdata.h"
#include "testservices.h"

namespace vd::bench {

struct Program {
  vd::test::TempProgramDir dir;
  vd::test::TestServices ts;
  vd::Settings settings;
  std::unique_ptr<TData> data;
  vd::Navigation nav;
  vd::AppContext ctx;

  explicit Program(vd::Shell* shell = nullptr) {
    settings.DirAppli = dir.path();
    settings.DirData = "data/";
    data = std::make_unique<TData>(settings, ts.services);
    data->Connect();
    ctx = {&settings, &ts.services, data.get(), shell, &nav};
  }
  vd::Connection& db() { return data->connection(); }
};

// Ten families and 200 genera, each with its subgenus "Botanique" of the same id: genus g is in
// family (g - 1) % 10 + 1. Runs inside the caller's transaction.
inline void generateClassification(vd::Connection& db) {
  for (int f = 1; f <= 10; ++f)
    db.exec("INSERT INTO famille (idfamille, lib_fam) VALUES (:id, :n)", {{"id", f}, {"n", QString("Famille %1").arg(f)}});
  for (int g = 1; g <= 200; ++g) {
    db.exec("INSERT INTO genre (idgenre, idfamille, lib_genr) VALUES (:id, :f, :n)",
            {{"id", g}, {"f", (g - 1) % 10 + 1}, {"n", QString("Genre%1").arg(g, 3, 10, QChar('0'))}});
    db.exec("INSERT INTO sousgenre (idsgenre, idfamille, idgenre, lib_sg) VALUES (:id, :f, :g, 'Botanique')",
            {{"id", g}, {"f", (g - 1) % 10 + 1}, {"g", g}});
  }
}

}  // namespace vd::bench
