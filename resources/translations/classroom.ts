<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="zh_CN">
<context>
    <name>ChatWidget</name>
    <message>
        <source>Please input text, press enter to send</source>
        <translation>请输入内容，按回车键发送</translation>
    </message>
    <message>
        <source>please not send null string</source>
        <translation>不能发送空消息</translation>
    </message>
    <message>
        <source>Class Chat</source>
        <translation>课堂聊天</translation>
    </message>
    <message>
        <source>*********cmd说明************</source>
        <translation>*********cmd说明************</translation>
    </message>
    <message>
        <source>cmd-http:显示websocket返回值</source>
        <translation>cmd-http:显示websocket返回值</translation>
    </message>
    <message>
        <source>cmd-qt:显示常规日志和请求等</source>
        <translation>cmd-qt:显示常规日志和请求等</translation>
    </message>
    <message>
        <source>****以上说明不显示在学生端****</source>
        <translation>****以上说明不显示在学生端****</translation>
    </message>
</context>
<context>
    <name>KvBasicFrame</name>
    <message>
        <source>KvBasicFrame</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>Orbel Client v2.0.0</source>
        <translation>Orbel 直播课堂 v2.0.0</translation>
    </message>
    <message>
        <source>Course Name</source>
        <translation>课程名称</translation>
    </message>
    <message>
        <source>refresh camera</source>
        <translation>刷新摄像头</translation>
    </message>
    <message>
        <source>Speaker Mode</source>
        <translation>主讲模式</translation>
    </message>
    <message>
        <source>00:00:00</source>
        <translation>00:00:00</translation>
    </message>
    <message>
        <source>mic</source>
        <translation>麦克风</translation>
    </message>
    <message>
        <source>camera</source>
        <translation>摄像头</translation>
    </message>
    <message>
        <source>share</source>
        <translation>共享</translation>
    </message>
    <message>
        <source>student</source>
        <translation>学生</translation>
    </message>
    <message>
        <source>chat</source>
        <translation>聊天</translation>
    </message>
    <message>
        <source>test</source>
        <translation>测验</translation>
    </message>
    <message>
        <source>link</source>
        <translation>链接</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>下课</translation>
    </message>
    <message>
        <source>Start</source>
        <translation>上课</translation>
    </message>
    <message>
        <source>OrbelClient</source>
        <translation>Orbel 直播课堂</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Network reconnection, please wait.</source>
        <translation>网络重连中，请稍候。</translation>
    </message>
    <message>
        <source>gallery mode</source>
        <translation>画廊模式</translation>
    </message>
    <message>
        <source>OrbelClient v%1 %2</source>
        <translation>Orbel 直播课堂 v%1 %2</translation>
    </message>
    <message>
        <source>Restart Effect</source>
        <translation>重启生效</translation>
    </message>
    <message>
        <source>Now Restart ?</source>
        <translation>现在重启吗？</translation>
    </message>
    <message>
        <source>Warm Tips</source>
        <translation>温馨提示</translation>
    </message>
    <message>
        <source>Now Exit ?</source>
        <translation>现在退出吗？</translation>
    </message>
    <message>
        <source>%1 Class %2  Current section: %3</source>
        <translation>%1 %2班  当前课时：%3</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>The title is not available</source>
        <translation>无法获取课程标题</translation>
    </message>
    <message>
        <source>exceed max count!</source>
        <translation>已达到最大连麦人数！</translation>
    </message>
    <message>
        <source>websocket error, disconnected!</source>
        <translation>消息连接出错，已断开！</translation>
    </message>
    <message>
        <source>student web browsers version too low</source>
        <translation>学生的浏览器版本过低</translation>
    </message>
    <message>
        <source>student dont have micphone</source>
        <translation>学生没有麦克风</translation>
    </message>
    <message>
        <source>student %1 refuse ask</source>
        <translation>学生%1拒绝了连麦邀请</translation>
    </message>
    <message>
        <source>Student</source>
        <translation>学生</translation>
    </message>
    <message>
        <source>stop speaking!</source>
        <translation>停止发言！</translation>
    </message>
    <message>
        <source>net is bad...</source>
        <translation>当前网络很差...</translation>
    </message>
    <message>
        <source>net is poor...</source>
        <translation>当前网络较差...</translation>
    </message>
    <message>
        <source>reconnect successed!</source>
        <translation>重连成功！</translation>
    </message>
    <message>
        <source>Audio device init error!</source>
        <translation>音频设备初始化失败！</translation>
    </message>
    <message>
        <source>Camera device init error!</source>
        <translation>摄像头设备初始化失败！</translation>
    </message>
    <message>
        <source>speaker mode</source>
        <translation>主讲模式</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>获取鲜花总数错误[%1]</source>
        <translation>获取鲜花总数错误[%1]</translation>
    </message>
    <message>
        <source>本节收到&lt;img src=&apos;:/img/flower.png&apos;/&gt;：&lt;font color=&apos;#fe8135&apos;&gt;%1&lt;/font&gt;</source>
        <translation>本节收到&lt;img src=&apos;:/img/flower.png&apos;/&gt;：&lt;font color=&apos;#fe8135&apos;&gt;%1&lt;/font&gt;</translation>
    </message>
    <message>
        <source>Id错误</source>
        <translation>Id错误</translation>
    </message>
    <message>
        <source>学生分组信息初始化失败。</source>
        <translation>学生分组信息初始化失败。</translation>
    </message>
    <message>
        <source>学生信息初始化失败。</source>
        <translation>学生信息初始化失败。</translation>
    </message>
    <message>
        <source>暂无学生连麦，无法切换视图</source>
        <translation>暂无学生连麦，无法切换视图</translation>
    </message>
</context>
<context>
    <name>NetWorkTips</name>
    <message>
        <source>Form</source>
        <translation>网络提示</translation>
    </message>
</context>
<context>
    <name>SqlTreeModel</name>
    <message>
        <source>Online</source>
        <translation>在线</translation>
    </message>
    <message>
        <source>Offline</source>
        <translation>离线</translation>
    </message>
    <message>
        <source>Assistant</source>
        <translation>助教</translation>
    </message>
    <message>
        <source>Tourist</source>
        <translation>游客</translation>
    </message>
</context>
<context>
    <name>StudentInfoList</name>
    <message>
        <source>Search</source>
        <translation>搜索</translation>
    </message>
    <message>
        <source>forbid</source>
        <translation>禁止</translation>
    </message>
    <message>
        <source>More</source>
        <translation>更多</translation>
    </message>
    <message>
        <source>Mic </source>
        <translation>测麦</translation>
    </message>
    <message>
        <source>Attendance</source>
        <translation>答到</translation>
    </message>
    <message>
        <source>Thumb up</source>
        <translation>点赞</translation>
    </message>
    <message>
        <source>red packet</source>
        <translation>红包</translation>
    </message>
    <message>
        <source>signed</source>
        <translation>签到</translation>
    </message>
    <message>
        <source>responder</source>
        <translation>抢答器</translation>
    </message>
    <message>
        <source>random call</source>
        <translation>随机点名</translation>
    </message>
    <message>
        <source>thumb up all</source>
        <translation>全体点赞</translation>
    </message>
    <message>
        <source>Student List</source>
        <translation>学生列表</translation>
    </message>
    <message>
        <source>forbid hands up</source>
        <translation>禁止举手</translation>
    </message>
    <message>
        <source>all disconnect</source>
        <translation>全部下麦</translation>
    </message>
    <message>
        <source>在线集体测麦</source>
        <translation>在线集体测麦</translation>
    </message>
    <message>
        <source>在线集体答到</source>
        <translation>在线集体答到</translation>
    </message>
    <message>
        <source>在线集体点赞</source>
        <translation>在线集体点赞</translation>
    </message>
    <message>
        <source>排行榜</source>
        <translation>排行榜</translation>
    </message>
    <message>
        <source>错误</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>积分总数获取失败[%1]</source>
        <translation>积分总数获取失败[%1]</translation>
    </message>
</context>
<context>
    <name>SqlBaseModel</name>
    <message>
        <source>Teacher test all students mic !</source>
        <translation>老师对全体学生测麦！</translation>
    </message>
    <message>
        <source>Teacher call all students roll!</source>
        <translation>老师发起全体答到！</translation>
    </message>
    <message>
        <source>Teacher call the %1 !</source>
        <translation>老师点名 %1 ！</translation>
    </message>
    <message>
        <source>Teacher gives all students thumbs up !</source>
        <translation>老师给全体学生点赞！</translation>
    </message>
    <message>
        <source>未知分组</source>
        <translation>未知分组</translation>
    </message>
    <message>
        <source>老师给全组同学点赞</source>
        <translation>老师给全组同学点赞</translation>
    </message>
</context>
<context>
    <name>PopMenu</name>
    <message>
        <source>Speak</source>
        <translation>上麦</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>下麦</translation>
    </message>
    <message>
        <source>Like</source>
        <translation>点赞</translation>
    </message>
    <message>
        <source>call the roll</source>
        <translation>点名</translation>
    </message>
    <message>
        <source>Stop</source>
        <comment>allow chatting</comment>
        <translation>解除禁言</translation>
    </message>
    <message>
        <source>Mute</source>
        <translation>禁言</translation>
    </message>
    <message>
        <source>Error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>Please start class before this operation !</source>
        <translation>请先上课再进行此操作！</translation>
    </message>
    <message>
        <source>exceed max speak count!</source>
        <translation>超过最大上麦人数！</translation>
    </message>
</context>
<context>
    <name>StudentItemDelegate</name>
    <message>
        <source>Tourist</source>
        <translation>游客</translation>
    </message>
    <message>
        <source>Allowed to speak, speaking was allowed after button clicked.</source>
        <translation>申请发言，点击按钮允许其上麦。</translation>
    </message>
    <message>
        <source>短信提醒</source>
        <translation>短信提醒</translation>
    </message>
    <message>
        <source>系统将给下线列表中的学生发送短信提醒及时到课，
共计%1条，确认发送？</source>
        <translation>系统将给下线列表中的学生发送短信提醒及时到课，
共计%1条，确认发送？</translation>
    </message>
</context>
<context>
    <name>ClassLinkCopier</name>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>copying starting_class link interface failed</source>
        <translation>获取上课链接失败</translation>
    </message>
</context>
<context>
    <name>ClassShareController</name>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Please begin class first</source>
        <translation>请先开始上课</translation>
    </message>
</context>
<context>
    <name>ClassActivities</name>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Class answer is in progress,please finish class later</source>
        <translation>课堂答题正在进行中，请稍后下课</translation>
    </message>
    <message>
        <source>Please open the answer sheet after class</source>
        <translation>请在上课后再打开答题卡</translation>
    </message>
</context>
<context>
    <name>ClassStartEnd</name>
    <message>
        <source>tips</source>
        <translation>提示</translation>
    </message>
    <message>
        <source>Insufficient balance, please recharge</source>
        <translation>余额不足，请充值</translation>
    </message>
    <message>
        <source>know</source>
        <translation>知道了</translation>
    </message>
    <message>
        <source>no device, please check device</source>
        <translation>没有可用的设备，请检查设备</translation>
    </message>
    <message>
        <source>visiting ending_class interface failed</source>
        <translation>访问下课接口失败</translation>
    </message>
    <message>
        <source>Visit class interface failed </source>
        <translation>访问上课接口失败 </translation>
    </message>
    <message>
        <source>Please open the answer sheet after class</source>
        <translation>请在上课后再打开答题卡</translation>
    </message>
    <message>
        <source>exit class?</source>
        <translation>确定要下课吗？</translation>
    </message>
    <message>
        <source>error</source>
        <translation>错误</translation>
    </message>
    <message>
        <source>tip</source>
        <translation>提示</translation>
    </message>
</context>
<context>
    <name>KvDeviceController</name>
    <message>
        <source>no camera device</source>
        <translation>没有检测到摄像头</translation>
    </message>
    <message>
        <source>no mic device</source>
        <translation>没有检测到麦克风</translation>
    </message>
    <message>
        <source>now using cameara</source>
        <translation>正在使用摄像头</translation>
    </message>
    <message>
        <source>now using mic</source>
        <translation>正在使用麦克风</translation>
    </message>
</context>
<context>
    <name>WsTextBrowser</name>
    <message>
        <source>clear</source>
        <translation>清空</translation>
    </message>
</context>
</TS>
