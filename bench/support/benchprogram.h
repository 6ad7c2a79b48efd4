#pragma once
// The program's data module on a new database in a temporary program directory, with the
// services and the context that windows are given.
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
};

}  // namespace vd::bench
