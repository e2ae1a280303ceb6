// Components own the components created with them as owner and destroy them, last first.
#pragma once

#include <functional>
#include <vector>

namespace ui {

class TObject {
 public:
  virtual ~TObject() = default;
};

using TNotifyEvent = std::function<void(TObject* Sender)>;

class TComponent : public TObject {
 public:
  explicit TComponent(TComponent* owner);
  ~TComponent() override;
  TComponent(const TComponent&) = delete;
  TComponent& operator=(const TComponent&) = delete;

  TComponent* Owner() const { return owner_; }
  // Set while a form designer edits the component; never at run time.
  bool Designing() const { return designing_; }
  void SetDesigning(bool designing) { designing_ = designing; }
  int ComponentCount() const { return static_cast<int>(components_.size()); }

 protected:
  // Destroys the owned components now, before a derived class tears down what they use.
  void DestroyComponents();

 private:
  TComponent* owner_;
  bool designing_ = false;
  std::vector<TComponent*> components_;
};

}  // namespace ui
