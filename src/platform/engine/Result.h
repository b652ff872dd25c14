// A value or an error message, for data and I/O that can fail. The message names the file and
// the place inside it.
#pragma once

#include <cassert>
#include <string>
#include <utility>
#include <variant>

namespace engine {

struct Error {
    std::string message;
};

template <class T>
class [[nodiscard]] Result {
public:
    Result(T value) : v_(std::move(value)) {}
    Result(Error error) : v_(std::move(error)) {}

    bool ok() const { return v_.index() == 0; }
    explicit operator bool() const { return ok(); }
    T& value() {
        assert(ok());
        return std::get<0>(v_);
    }
    const T& value() const {
        assert(ok());
        return std::get<0>(v_);
    }
    T* operator->() { return &value(); }
    T& operator*() { return value(); }
    const std::string& error() const {
        assert(!ok());
        return std::get<1>(v_).message;
    }

private:
    std::variant<T, Error> v_;
};

// A result with no value: success, or an error message.
class [[nodiscard]] Status {
public:
    Status() = default;
    Status(Error e) : error_(std::move(e.message)), failed_(true) {}
    static Status Ok() { return {}; }
    bool ok() const { return !failed_; }
    explicit operator bool() const { return ok(); }
    const std::string& error() const { return error_; }

private:
    std::string error_;
    bool failed_ = false;
};

}  // namespace engine
