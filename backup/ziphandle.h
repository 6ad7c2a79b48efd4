#pragma once
// An open libzip archive that is discarded (never half-written) unless committed.
#include <zip.h>

#include <QString>
#include <utility>

namespace vd::zip {

class Archive {
 public:
  Archive() = default;
  explicit Archive(zip_t* z) : z_(z) {}
  Archive(Archive&& o) noexcept : z_(o.z_) { o.z_ = nullptr; }
  Archive& operator=(Archive&& o) noexcept {
    std::swap(z_, o.z_);
    return *this;
  }
  ~Archive() {
    if (z_) zip_discard(z_);
  }
  Archive(const Archive&) = delete;
  Archive& operator=(const Archive&) = delete;

  // flags: ZIP_RDONLY, ZIP_CREATE, ZIP_TRUNCATE, ZIP_CHECKCONS; error gets a French reason.
  static Archive open(const QString& path, int flags, QString* error);
  zip_t* get() const { return z_; }
  explicit operator bool() const { return z_ != nullptr; }
  // Writes the archive; false with the reason in error.
  bool commit(QString* error);
  QString lastError() const;

 private:
  zip_t* z_ = nullptr;
};

}  // namespace vd::zip
