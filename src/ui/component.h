// The base of every model object: a name, an owner-free peer link and change-notifying properties.
#pragma once

#include <memory>
#include <ostream>
#include <string>
#include <type_traits>
#include <utility>

namespace penna::platform {

// What a back end attaches to a model object to mirror it on screen.
class Peer {
 public:
  virtual ~Peer() = default;
  // The object's state changed; read it all again.
  virtual void Update() {}
  // Children were added, removed or reordered.
  virtual void ChildrenChanged() {}
};

// A named model object that may have a back-end peer.
class Component {
 public:
  explicit Component(std::string name = {}) : name_(std::move(name)) {}
  virtual ~Component() = default;
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;

  const std::string& name() const { return name_; }

  Peer* peer() const { return peer_.get(); }
  void set_peer(std::unique_ptr<Peer> peer) { peer_ = std::move(peer); }
  void reset_peer() { peer_.reset(); }

  // Tells the peer, if there is one, that the state changed.
  void NotifyChanged() {
    if (peer_) peer_->Update();
  }
  void NotifyChildrenChanged() {
    if (peer_) peer_->ChildrenChanged();
  }

 private:
  std::string name_;
  std::unique_ptr<Peer> peer_;
};

// A value that tells its owner's peer when it changes, so program code can simply assign.
template <class T>
class Property {
 public:
  Property(Component* owner, T value = T{}) : owner_(owner), value_(std::move(value)) {}
  Property(const Property&) = delete;
  Property& operator=(const Property& other) { return *this = other.value_; }

  Property& operator=(const T& value) {
    if (!(value_ == value)) {
      value_ = value;
      owner_->NotifyChanged();
    }
    return *this;
  }
  // Stores a value that came from the screen, which already shows it.
  void SetFromPeer(const T& value) { value_ = value; }

  operator const T&() const { return value_; }
  const T& get() const { return value_; }
  const T* operator->() const { return &value_; }

  friend bool operator==(const Property& a, const T& b) { return a.value_ == b; }
  friend std::ostream& operator<<(std::ostream& out, const Property& p) {
    if constexpr (requires { out << p.value_; }) out << p.value_;
    else if constexpr (std::is_enum_v<T>) out << static_cast<int>(p.value_);
    else out << "(value)";
    return out;
  }

 private:
  Component* owner_;
  T value_;
};

}  // namespace penna::platform
