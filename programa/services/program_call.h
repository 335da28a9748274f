// The parameter list of a program that is called by name, declared once for its callers and for
// whoever serves it.
#pragma once

#include <array>
#include <concepts>
#include <cstddef>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

#include "programa/common/bytes.h"
#include "programa/services/host.h"

namespace stel {

// As a parameter type: an area whose length the call decides, such as the record manager's data
// buffer, or one that is never read.
using AnyArea = Bytes;

// What a handler receives for a parameter of type P: the caller's own record, or its area.
template <typename P>
using ParameterRef = std::conditional_t<std::is_same_v<P, AnyArea>, const AnyArea&, P&>;

template <typename P>
constexpr std::size_t kLeastLength = std::is_same_v<P, AnyArea> ? 0 : sizeof(P);

template <typename... Parameters>
class ProgramCall {
 public:
  static constexpr std::size_t kParameterCount = sizeof...(Parameters);

  // The I-th parameter's type, counted from 0.
  template <std::size_t I>
  using Parameter = std::tuple_element_t<I, std::tuple<Parameters...>>;

 private:
  // Whether the handler would also take the I-th record as a temporary, which only a copy or a
  // const reference can.
  template <typename Handler, std::size_t I, std::size_t... J>
  static constexpr bool TakesACopyAt(std::index_sequence<J...> /*all*/) {
    if constexpr (std::is_same_v<Parameter<I>, AnyArea>) {
      return false;
    } else {
      return std::invocable<
          Handler&, Host&,
          std::conditional_t<I == J, Parameter<J>&&, ParameterRef<Parameter<J>>>...>;
    }
  }

  template <typename Handler, std::size_t... I>
  static constexpr bool TakesEachRecordByReference(std::index_sequence<I...> all) {
    return (!TakesACopyAt<Handler, I>(all) && ...);
  }

 public:
  consteval explicit ProgramCall(std::string_view name) : name_(name) {}

  constexpr std::string_view name() const { return name_; }

  // The least length of each parameter, in order.
  static constexpr std::array<std::size_t, kParameterCount> kLengths = {
      kLeastLength<Parameters>...};

  // Calls the program with exactly these parameters, in this order, and gives its return code. A
  // temporary is welcome where nobody reads what the program leaves in it.
  template <typename... Arguments>
  requires(sizeof...(Arguments) == kParameterCount &&
           (std::same_as<std::remove_cvref_t<Arguments>, Parameters> && ...)) int
  operator()(Host& host, Arguments&&... arguments) const {
    const Bytes areas[] = {BytesOf(arguments)...};
    return host.Call(name_, areas);
  }

  // Whether a handler takes each parameter as its type, and each record by reference: one that
  // took a record as a copy would write where the caller never looks.
  template <typename Handler>
  static constexpr bool kServedBy = std::invocable<Handler&, Host&, ParameterRef<Parameters>...>&&
      TakesEachRecordByReference<Handler>(std::index_sequence_for<Parameters...>());

  // The I-th area of a call, as its parameter's type: from an entry point's pointer, or from a
  // host's list of areas.
  template <std::size_t I>
  static Parameter<I>& Area(void* area) {
    return RecordAt<Parameter<I>>(area);
  }
  template <std::size_t I>
  static Parameter<I>& Area(Arguments arguments) {
    return RecordAt<Parameter<I>>(arguments[I]);
  }

  // Hands the arguments to a handler that takes each as its parameter's type. One that takes
  // them in another shape does not compile.
  template <typename Handler>
  requires kServedBy<Handler>
  static int Serve(Handler& handler, Host& host, Arguments arguments) {
    return [&]<std::size_t... I>(std::index_sequence<I...>) {
      return handler(host, Take<Parameters>(arguments[I])...);
    }
    (std::index_sequence_for<Parameters...>());
  }

 private:
  template <typename P>
  static ParameterRef<P> Take(const Bytes& area) {
    if constexpr (std::is_same_v<P, AnyArea>) {
      return area;
    } else {
      return RecordAt<P>(area);
    }
  }

  std::string_view name_;
};

}  // namespace stel
