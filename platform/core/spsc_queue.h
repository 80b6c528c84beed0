// A fixed-size queue between exactly one producer thread and one consumer thread, without
// locks or allocation after construction: the audio callback may use its end of it.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>

namespace kit {

template <typename T, std::size_t Capacity>
class SpscQueue {
  static_assert(Capacity > 0 && (Capacity & (Capacity - 1)) == 0, "a power of two");

 public:
  // Producer: false (nothing stored) when the queue is full.
  bool Push(const T& value) {
    const std::size_t head = head_.load(std::memory_order_relaxed);
    if (head - tail_.load(std::memory_order_acquire) == Capacity) return false;
    slots_[head & Mask] = value;
    head_.store(head + 1, std::memory_order_release);
    return true;
  }

  // Consumer: the oldest value, or nullptr when empty; it stays queued until Pop.
  const T* Front() const {
    const std::size_t tail = tail_.load(std::memory_order_relaxed);
    if (tail == head_.load(std::memory_order_acquire)) return nullptr;
    return &slots_[tail & Mask];
  }
  // Consumer: drops the value Front gave.
  void Pop() { tail_.store(tail_.load(std::memory_order_relaxed) + 1, std::memory_order_release); }

  // Consumer: Front and Pop in one; false when empty.
  bool Pop(T& value) {
    const T* front = Front();
    if (front == nullptr) return false;
    value = *front;
    Pop();
    return true;
  }

 private:
  static constexpr std::size_t Mask = Capacity - 1;
  // On separate cache lines, so the two threads do not bounce one line between them.
  alignas(64) std::atomic<std::size_t> head_{0};  // written by the producer only
  alignas(64) std::atomic<std::size_t> tail_{0};  // written by the consumer only
  std::array<T, Capacity> slots_{};
};

}  // namespace kit
