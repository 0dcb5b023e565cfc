#pragma once

#include <memory>

namespace kestrune {

// A copyable holder for a polymorphic value: poly_object<Base, E> keeps an E.
template <typename Base>
class poly_base {
public:
  virtual ~poly_base() = default;
  virtual std::unique_ptr<poly_base> clone() const = 0;
  virtual Base* get() = 0;
};

template <typename Base, typename E>
class poly_object : public poly_base<Base> {
public:
  explicit poly_object(const E& value) : value(value) {}
  std::unique_ptr<poly_base<Base>> clone() const override { return std::make_unique<poly_object>(value); }
  Base* get() override { return &value; }

private:
  E value;
};

}  // namespace kestrune
