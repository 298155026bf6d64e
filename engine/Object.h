#pragma once
// Base of everything that lives in a scene, and the weak handle that reads as gone after destruction.
#include "engine/ObjectPool.h"

#include <cstddef>
#include <memory>
#include <new>
#include <stdexcept>
#include <type_traits>

namespace engine
{

// Misuse of the engine (a programming error).
class EngineError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

namespace detail
{
struct Life
{
    bool alive = true;
};
}  // namespace detail

class Object
{
public:
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::shared_ptr<detail::Life>& life() const { return _life; }

    // Objects of one size lie side by side (see ObjectPool.h).
    static void* operator new(std::size_t inSize) { return detail::AllocateObjectBlock(inSize); }
    static void operator delete(void* inBlock, std::size_t inSize) noexcept
    {
        detail::FreeObjectBlock(inBlock, inSize);
    }
    static void* operator new(std::size_t inSize, std::align_val_t inAlign) { return ::operator new(inSize, inAlign); }
    static void operator delete(void* inBlock, std::size_t, std::align_val_t inAlign) noexcept
    {
        ::operator delete(inBlock, inAlign);
    }

protected:
    Object();

private:
    std::shared_ptr<detail::Life> _life;
};

// A weak reference to a scene object or component: empty once its target has been destroyed (at the
// end of the frame in which it was asked to be destroyed).
template <class T>
class Ref
{
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) : _ptr(target), _life(target ? target->life() : nullptr) {}
    template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
    Ref(const Ref<U>& other) : _ptr(other.get())
                             , _life(other.get() ? other._life : nullptr)
    {
    }

    T* get() const { return _life && _life->alive ? _ptr : nullptr; }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    void reset()
    {
        _ptr = nullptr;
        _life.reset();
    }

    friend bool operator==(const Ref& a, const Ref& b) { return a.get() == b.get(); }
    friend bool operator==(const Ref& a, std::nullptr_t) { return a.get() == nullptr; }

private:
    template <class U>
    friend class Ref;
    T* _ptr = nullptr;
    std::shared_ptr<detail::Life> _life;
};

}  // namespace engine
