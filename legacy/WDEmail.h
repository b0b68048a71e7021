#pragma once

// One mail being put together from several paintings: how many attachments
// are expected, how many are in, and the composer shown once all are in.

#include "platform/ui/MailComposeViewController.h"

#include <memory>

class WDEmail {
public:
    [[nodiscard]] int expectedAttachments() const { return expectedAttachments_; }
    void setExpectedAttachments(int count) { expectedAttachments_ = count; }
    [[nodiscard]] int completeAttachments() const { return completeAttachments_; }
    void setCompleteAttachments(int count) { completeAttachments_ = count; }
    [[nodiscard]] const std::shared_ptr<ui::MailComposeViewController>& picker() const {
        return picker_;
    }
    void setPicker(std::shared_ptr<ui::MailComposeViewController> picker) {
        picker_ = std::move(picker);
    }

private:
    int expectedAttachments_ = 0;
    int completeAttachments_ = 0;
    std::shared_ptr<ui::MailComposeViewController> picker_;
};
