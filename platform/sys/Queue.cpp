#include "platform/sys/Queue.h"

#include "platform/sys/GlobalQueue.h"
#include "platform/sys/MainQueue.h"
#include "platform/sys/SerialQueue.h"

namespace sys {

MainQueue& Queue::main() {
    static MainQueue* queue = new MainQueue();
    return *queue;
}

Queue& Queue::global(Priority priority) {
    static GlobalQueue* low = new GlobalQueue(Priority::Low);
    static GlobalQueue* normal = new GlobalQueue(Priority::Default);
    static GlobalQueue* high = new GlobalQueue(Priority::High);
    switch (priority) {
    case Priority::Low:
        return *low;
    case Priority::High:
        return *high;
    case Priority::Default:
        break;
    }
    return *normal;
}

std::shared_ptr<Queue> Queue::createSerial(std::string label) {
    return std::make_shared<SerialQueue>(std::move(label));
}

} // namespace sys
