// SPDX-License-Identifier: GPL-3.0-or-later
#include "qt/Sound.h"

#include <alsa/asoundlib.h>
#include <canberra.h>

#include <cstddef>
#include <utility>

namespace flimm {

namespace {

// No sound device is normal; ALSA would otherwise print several lines per play.
void quietAlsa(const char*, int, const char*, int, const char*, ...) {}

// The ids are string literals, so the queue can hold bare pointers across threads. Names must
// match exactly, capitals included.
const char* eventIdOf(std::string_view alias) {
    static constexpr std::pair<std::string_view, const char*> kEvents[] = {
        {"SYSTEMEXIT", "service-logout"},
        {"MAILBEEP", "message-new-email"},
        {"SYSTEMEXCLAMATION", "dialog-warning"},
        {"SYSTEMASTERISK", "dialog-information"},
    };
    for (const auto& [name, id] : kEvents)
        if (name == alias) return id;
    return nullptr;
}

// Of the results a play can give, only these four turn sound off for good; any other failure loses
// just that one sound.
bool meansNoDevice(int error) {
    return error == CA_ERROR_NOTFOUND || error == CA_ERROR_NODRIVER || error == CA_ERROR_NOTAVAILABLE ||
           error == CA_ERROR_DISABLED;
}

// Sounds piling up behind a slow device would play late; drop them instead.
constexpr std::size_t kMaxQueued = 4;

}  // namespace

Sound::Sound() : worker_([this] { work(); }) {}

Sound::~Sound() {
    {
        // Set under the mutex, or the worker could test stopping_, miss the notify and sleep on
        // while join() waits. Sounds still queued are dropped, since work() tests stopping_ before
        // taking the next.
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    worker_.join();
}

void Sound::play(std::string_view alias) {
    if (!available()) return;
    const char* id = eventIdOf(alias);
    if (!id) return;
    {
        std::lock_guard lock(mutex_);
        // The sound the worker has already taken does not count: with one in hand and four
        // waiting, the next is dropped.
        if (queue_.size() >= kMaxQueued) return;
        queue_.push_back(id);
    }
    wake_.notify_one();
}

void Sound::drain() {
    std::unique_lock lock(mutex_);
    // An empty queue is not enough: busy_ covers the id already popped but not yet tried.
    idle_.wait(lock, [this] { return queue_.empty() && !busy_; });
}

void Sound::work() {
    ca_context* context = nullptr;
    bool opened = false;
    std::unique_lock lock(mutex_);
    for (;;) {
        wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
        if (stopping_) break;
        const char* id = queue_.front();
        queue_.pop_front();
        busy_ = true;
        // Unlocked while the device is opened and played, so play() never waits on it for the
        // mutex.
        lock.unlock();

        // Opened on the first play, so a run without sounds never touches a device.
        if (!opened) {
            // Set before the attempt, so a failed opening is not tried again.
            opened = true;
            snd_lib_error_set_handler(quietAlsa);
            if (ca_context_create(&context) == CA_SUCCESS) {
                ca_context_change_props(context, CA_PROP_APPLICATION_NAME, "Flimmsrund", nullptr);
                if (ca_context_open(context) != CA_SUCCESS) {
                    ca_context_destroy(context);
                    context = nullptr;
                }
            }
            if (!context) available_ = false;
        }
        if (context) {
            const int result = ca_context_play(context, 0, CA_PROP_EVENT_ID, id, nullptr);
            if (meansNoDevice(result)) available_ = false;
        }

        lock.lock();
        // After a failure the waiting sounds go too, which also lets drain() return.
        if (!available()) queue_.clear();
        busy_ = false;
        if (queue_.empty()) idle_.notify_all();
    }
    lock.unlock();
    if (context) ca_context_destroy(context);
}

}  // namespace flimm
