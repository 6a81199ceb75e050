// Test helper: every AtomicFile write fails as on a full disk while it lives (permission bits do not stop root).
#pragma once

#include <cerrno>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "engine/io/AtomicFile.h"

class FailingWriter {
public:
    FailingWriter()
        : mPrevious(engine::AtomicFile::SetWriter([this](const std::filesystem::path& pTarget, std::string_view) {
              ++attempts;
              throw std::system_error(ENOSPC, std::generic_category(), "Cannot write " + pTarget.string());
          })) {}
    FailingWriter(const FailingWriter&) = delete;
    FailingWriter& operator=(const FailingWriter&) = delete;
    ~FailingWriter() { engine::AtomicFile::SetWriter(std::move(mPrevious)); }

    int attempts = 0;

private:
    engine::AtomicFile::Writer mPrevious;
};
