#pragma once

// Restores a platform table when the test that swapped some of its slots ends.
template <class Table>
class ScopedPlatform {
public:
    explicit ScopedPlatform(Table& table) : table_(table), saved_(table) {}
    ~ScopedPlatform() { table_ = saved_; }
    ScopedPlatform(const ScopedPlatform&) = delete;
    ScopedPlatform& operator=(const ScopedPlatform&) = delete;

private:
    Table& table_;
    Table saved_;
};
