#pragma once

#include "orders/OrderPrintService.h"

#include <memory>

namespace hv {

struct AppContext;

// The order report window of the program ("Duzudid összesítő"): created on
// first use and kept for the run, like the window it stands for. It holds
// the print service with the notes dialog's state and the labels the main
// window sets (version, installation date).
class TFrmqrosszesit {
public:
    // The instance for this context; the data module and prompter are taken
    // from the context at every call.
    static TFrmqrosszesit& instance(AppContext& ctx);
    // Drops the instance (program end, tests).
    static void release();

    AppContext& context() { return m_ctx; }
    OrderPrintService& service();
    NotesModel& notes() { return service().notes(); }

    static QString windowCaption() { return QStringLiteral("Duzudid összesítő"); }

private:
    explicit TFrmqrosszesit(AppContext& ctx);

    AppContext& m_ctx;
    std::unique_ptr<Prompter> m_fallbackPrompter;
    std::unique_ptr<OrderPrintService> m_service;
};

} // namespace hv
