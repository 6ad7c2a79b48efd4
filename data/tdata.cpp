#include "tdata.h"

TData::TData(const vd::Settings&, vd::Services&, QObject* parent) : QObject(parent) {}
TData::~TData() = default;
void TData::Connect() {}
bool TData::isConnected() const { return false; }
bool TData::MajBD(const QString&, const QString&) { return true; }
