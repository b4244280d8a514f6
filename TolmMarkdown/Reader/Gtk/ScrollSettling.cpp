/*
 * Walks a widget tree depth first and writes both adjustments of each scrolled window back to the
 * values they already hold.
 */
#include "Reader/Gtk/ScrollSettling.hpp"

#include <gtk/gtk.h>

namespace tolm::reader {

void settleScrolling(Gtk::Widget& root)
{
    for (Gtk::Widget* child = root.get_first_child(); child != nullptr; child = child->get_next_sibling()) {
        if (GTK_IS_SCROLLED_WINDOW(child->gobj())) {
            auto* scrolled = GTK_SCROLLED_WINDOW(child->gobj());
            // Setting the value it shows stops an animation there.
            for (GtkAdjustment* adjustment :
                 {gtk_scrolled_window_get_hadjustment(scrolled), gtk_scrolled_window_get_vadjustment(scrolled)}) {
                gtk_adjustment_set_value(adjustment, gtk_adjustment_get_value(adjustment));
            }
        }
        // Goes on below a scrolled window too, since they can nest; `root` itself is not tested.
        settleScrolling(*child);
    }
}

} // namespace tolm::reader
