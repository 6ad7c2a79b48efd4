#pragma once
// Handlers connected to signals run through runHandler: an exception a handler lets out is shown
// in the default error box right there, and the signal returns normally. Letting it unwind
// through Qt's event delivery instead would skip Qt's own clean-up (leaks, a widget left
// half-way through a click) and, from a nested event loop, end the program.
#include <QObject>
#include <concepts>
#include <functional>
#include <type_traits>
#include <utility>

namespace vd {

class DialogService;

// The dialog service that shows what a handler let out; the application sets it at start.
void setHandlerDialogs(DialogService* dialogs);
DialogService* handlerDialogs();

// Runs body; reports std::exception and anything else in the default error box (Abort silently
// ends the handler).
void runHandler(const std::function<void()>& body);

// connect() for a handler that is a member function of receiver.
template <class Sender, class Signal, class Receiver, class Owner, class R, class... A>
  requires std::derived_from<Receiver, Owner>
QMetaObject::Connection connectHandler(const Sender* sender, Signal signal, Receiver* receiver,
                                       R (Owner::*handler)(A...)) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](A... args) {
    runHandler([&] { (receiver->*handler)(std::forward<A>(args)...); });
  });
}

template <class Sender, class Signal, class Receiver, class Owner, class R, class... A>
  requires std::derived_from<Receiver, Owner>
QMetaObject::Connection connectHandler(const Sender* sender, Signal signal, Receiver* receiver,
                                       R (Owner::*handler)(A...) const) {
  return QObject::connect(sender, signal, receiver, [receiver, handler](A... args) {
    runHandler([&] { (receiver->*handler)(std::forward<A>(args)...); });
  });
}

// connect() for a handler that is a function object; context ends the connection as in connect().
template <class Sender, class Signal, class F>
  requires(!std::is_member_function_pointer_v<F>)
QMetaObject::Connection connectHandler(const Sender* sender, Signal signal, const QObject* context, F handler) {
  return QObject::connect(sender, signal, context,
                          [handler = std::move(handler)](auto&&... args) mutable
                            requires std::invocable<F&, decltype(args)...> {
                            runHandler([&] { handler(std::forward<decltype(args)>(args)...); });
                          });
}

}  // namespace vd
