#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <variant>
#include <vector>

namespace tolm::platform {

struct DefaultsValue;

using DefaultsData = std::vector<std::uint8_t>;
using DefaultsArray = std::vector<DefaultsValue>;
using DefaultsDictionary = std::map<std::string, DefaultsValue, std::less<>>;

// One typed value of the defaults store. The kinds stay apart: the text "18"
// is not the integer 18, and the integer 18 is not the real 18.0.
struct DefaultsValue {
    using Storage = std::variant<std::string, std::int64_t, double, bool, DefaultsData, DefaultsArray,
                                 DefaultsDictionary>;

    Storage storage;

    DefaultsValue() = default;
    DefaultsValue(std::string text) : storage(std::move(text)) {}
    DefaultsValue(const char* text) : storage(std::string(text)) {}
    DefaultsValue(std::int64_t integer) : storage(integer) {}
    DefaultsValue(int integer) : storage(std::int64_t{integer}) {}
    DefaultsValue(double real) : storage(real) {}
    DefaultsValue(bool flag) : storage(flag) {}
    DefaultsValue(DefaultsData data) : storage(std::move(data)) {}
    DefaultsValue(DefaultsArray array) : storage(std::move(array)) {}
    DefaultsValue(DefaultsDictionary dictionary) : storage(std::move(dictionary)) {}

    template <typename T>
    const T* get() const
    {
        return std::get_if<T>(&storage);
    }

    // Reals compare numerically, so a value that is not a number differs from
    // every value, itself included.
    friend bool operator==(const DefaultsValue& a, const DefaultsValue& b);
};

} // namespace tolm::platform
